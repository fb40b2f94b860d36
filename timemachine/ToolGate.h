#pragma once

#include <QDateTime>
#include <chrono>

class Log;

// Decides whether, and for how long, the tool may be asked. After a command ran into its
// bound the queries leave the tool alone for a pause that doubles while it keeps hanging and
// ends with its next answer, so that a hung tool freezes the program once, not at every
// refresh. While the tool is known to hang, and after a quit request, nothing may block the
// main thread for long.
class ToolGate
{
public:
    static constexpr std::chrono::minutes firstPause{5};
    static constexpr std::chrono::minutes longestPause{160};
    // A tool that hung gets this long to prove it answers again, so that Quit stays prompt.
    static constexpr std::chrono::milliseconds probeBound{1000};

    // Whether the status and destination queries may run the tool now.
    bool allowsQuery(const QDateTime &now) const;
    // Whether any command may run at all: none after a quit request.
    bool allowsCommands() const { return !quitRequested; }
    // The bound for a command now: the usual one unless the tool hung last time.
    std::chrono::milliseconds bound(std::chrono::milliseconds usual) const;

    void toolHung(const QDateTime &now, Log &log);
    void toolAnswered(Log &log);
    void closeForQuit() { quitRequested = true; }

private:
    QDateTime resumeAt; // invalid: the tool answered last time
    std::chrono::minutes pause{0};
    bool quitRequested = false;
};
