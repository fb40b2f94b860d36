#pragma once

// A pipe whose two ends are closed on exec, made the way each system allows, so that no other
// program started meanwhile holds an end (a writer held open elsewhere would keep the reader
// from ever seeing the end). Returns 0, or -1 with errno set and nothing left open.
int openClosedOnExecPipe(int ends[2]);
