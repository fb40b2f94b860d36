#include "timemachine/CancellableToolRun.h"

#include "tests/support/EventWait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>

namespace {

// The run of a small sh program in the tool's place, with what it ended with.
struct ShRun
{
    CancellableToolRun run{QStringLiteral("/bin/sh")};
    std::optional<ToolRunEnd> end;
    QString startError;

    ShRun()
    {
        QObject::connect(&run, &CancellableToolRun::finished,
                         [this](const ToolRunEnd &e) { end = e; });
        QObject::connect(&run, &CancellableToolRun::failedToStart,
                         [this](const QString &why) { startError = why; });
    }
    void start(const char *program, const QList<QByteArray> &input = {})
    {
        run.start({QStringLiteral("-c"), QString::fromLatin1(program)}, input);
    }
    // A tool that ignores the request to stop is killed after 5 s: well inside this bound.
    bool waitForEnd()
    {
        return waitUntil([this] { return end.has_value(); }, std::chrono::seconds(60));
    }
};

} // namespace

TEST(CancellableToolRun, HandsTheLinesOnStandardInputAndReadsBothOutputs)
{
    ShRun r;
    // Echoes the second line out and the first to its errors, then fails with code 10.
    r.start("read a; read b; echo \"out:$b\"; echo \"err:$a\" >&2; exit 10",
            {"s3cret password", "second"});
    EXPECT_TRUE(r.run.isRunning());
    r.start("exit 0"); // ignored while one runs
    ASSERT_TRUE(r.waitForEnd());
    EXPECT_FALSE(r.run.isRunning());
    EXPECT_EQ(r.end->output, "out:second\n");
    EXPECT_EQ(r.end->errors, "err:s3cret password\n");
    EXPECT_TRUE(r.end->exitedWith(10));
    EXPECT_FALSE(r.end->succeeded());
    EXPECT_FALSE(r.end->cancelled);
}

TEST(CancellableToolRun, CancelEndsTheToolAndKillsOneThatIgnoresIt)
{
    struct Case
    {
        const char *name, *program;
    };
    // Each marks the file named by its argument once it sleeps as it should. Without the kill,
    // the one that ignores the request would outlast the wait.
    for (const Case c : {Case{"stops when asked", ": > \"$0\"; exec sleep 600"},
                         // An ignored signal stays ignored across exec.
                         Case{"ignores the request", "trap '' TERM; : > \"$0\"; exec sleep 600"}}) {
        const QTemporaryDir dir;
        const QString ready = dir.filePath(QStringLiteral("ready"));
        ShRun r;
        r.run.start({QStringLiteral("-c"), QString::fromLatin1(c.program), ready}, {});
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(ready); })) << c.name;
        r.run.cancel();
        EXPECT_TRUE(r.run.isCancelling()) << c.name;
        r.run.cancel(); // a second press changes nothing
        ASSERT_TRUE(r.waitForEnd()) << c.name;
        EXPECT_TRUE(r.end->cancelled) << c.name;
        EXPECT_EQ(r.end->status, QProcess::CrashExit) << c.name;
        EXPECT_FALSE(r.run.isCancelling()) << c.name;
    }
}

TEST(CancellableToolRun, AMissingToolSaysWhyAndCanBeRunAgain)
{
    CancellableToolRun run(QStringLiteral("/nonexistent/tmutil"));
    QString why;
    QObject::connect(&run, &CancellableToolRun::failedToStart, [&](const QString &w) { why = w; });
    run.start({QStringLiteral("setpassword")}, {"password"});
    ASSERT_TRUE(waitUntil([&] { return !why.isEmpty(); }));
    EXPECT_FALSE(run.isRunning());
    why.clear();
    run.start({QStringLiteral("setpassword")}, {"password"});
    EXPECT_TRUE(waitUntil([&] { return !why.isEmpty(); }));
}

// A dialog closed during a run leaves no tool behind.
TEST(CancellableToolRun, DestroyedDuringARunKillsTheTool)
{
    qint64 pid = 0;
    {
        CancellableToolRun run(QStringLiteral("/bin/sh"));
        run.start({QStringLiteral("-c"), QStringLiteral("exec sleep 60")}, {});
        ASSERT_TRUE(run.isRunning());
        auto *process = run.findChild<QProcess *>();
        ASSERT_TRUE(process);
        ASSERT_TRUE(waitUntil([&] { return process->processId() > 0; }));
        pid = process->processId();
    }
    EXPECT_NE(::kill(pid, 0), 0) << "the tool still runs";
}
