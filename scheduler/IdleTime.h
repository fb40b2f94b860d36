#pragma once

#include <QtGlobal>

class IdleSource;

// The user's idle time in the units the schedule's idle rule counts as seconds (2^30 ns);
// -1 when no source answers.
qint64 idleTimeSeconds(IdleSource &source);
