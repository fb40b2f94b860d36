/*
 * Remembers a hang in resumeAt, which toolHung sets and toolAnswered clears; allowsQuery and bound
 * both decide by it.
 */
#include "timemachine/ToolGate.h"

#include "platform/Log.h"
#include "platform/LogCategories.h"

#include <algorithm>

bool ToolGate::allowsQuery(const QDateTime &now) const
{
    // A clock set back while the pause runs must not stretch it.
    return !quitRequested && (!resumeAt.isValid() || now >= resumeAt ||
                              now < resumeAt.addSecs(-std::chrono::seconds(pause).count()));
}

std::chrono::milliseconds ToolGate::bound(std::chrono::milliseconds usual) const
{
    // The minimum keeps a usual bound that is already shorter than the probe's.
    return resumeAt.isValid() ? std::min(usual, probeBound) : usual;
}

void ToolGate::toolHung(const QDateTime &now, Log &log)
{
    // Hangs in a row give pauses of 5, 10, 20, 40, 80 and 160 minutes, then stay at 160.
    pause = resumeAt.isValid() ? std::min(pause * 2, longestPause) : firstPause;
    resumeAt = now.addSecs(std::chrono::seconds(pause).count());
    log.info(lcToolClient(),
             QStringLiteral("tmutil does not answer; status queries pause for %1 minutes")
                 .arg(pause.count()));
}

void ToolGate::toolAnswered(Log &log)
{
    // Without a hang before it, an answer changes and logs nothing.
    if (!resumeAt.isValid())
        return;
    resumeAt = QDateTime();
    pause = std::chrono::minutes(0);
    log.info(lcToolClient(), QStringLiteral("tmutil answers again; status queries resume"));
}
