#include "platform/UnixTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(BRINDLEWICK_FIXTURES_DIR "/") + QLatin1StringView(name);
}

// Gone, or a zombie left to an init that does not reap: either way no longer running.
bool isRunning(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = status.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) != "Z";
}

// Waits up to ten seconds for the process to end: it was killed, and the kernel ends it soon.
bool endsSoon(qint64 pid)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (isRunning(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    return !isRunning(pid);
}

qint64 pidIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

TEST(UnixTask, RunsWithAnArgumentVectorAndReadsTheOutputToTheEnd)
{
    const UnixTask task(10s);
    const TaskResult result =
        task.run(fixture("platform-echo"), {"0", "two words", "$HOME", "*", "; exit 3"}, false);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output, "0\ntwo words\n$HOME\n*\n; exit 3\n");

    const TaskResult joined = task.run(fixture("platform-echo"), {"7"}, true);
    EXPECT_EQ(joined.output, "7\nto standard error\n");
    EXPECT_EQ(joined.exitStatus, 7);
    EXPECT_FALSE(joined.succeeded());

    const TaskResult big = task.run(fixture("platform-big-output"), {}, false);
    EXPECT_TRUE(big.succeeded());
    EXPECT_EQ(big.output.size(), 1'000'000);
}

TEST(UnixTask, AMissingOrNonExecutablePathIsNotStarted)
{
    const UnixTask task(10s);
    for (const QString &path : {fixture("platform-missing"), fixture("platform-not-executable"),
                                QStringLiteral(BRINDLEWICK_FIXTURES_DIR), QString()}) {
        const TaskResult result = task.run(path, {}, true);
        EXPECT_FALSE(result.started) << path.toStdString();
        EXPECT_FALSE(result.succeeded());
        EXPECT_TRUE(result.output.isEmpty());
    }
}

// The tool and the child it left holding the output are ended at the bound, and the tool is
// reaped: nothing of it stays behind.
TEST(UnixTask, AHangingToolIsEndedAtTheBoundTogetherWithWhatItStarted)
{
    QTemporaryDir pids;
    // Long enough for the tool to start and say so on a loaded machine too.
    const UnixTask task(5s);
    const TaskResult result = task.run(fixture("platform-hang"), {pids.path()}, false);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.output, "started\n");

    const qint64 tool = pidIn(pids.filePath("tool"));
    const qint64 grandchild = pidIn(pids.filePath("grandchild"));
    ASSERT_GT(tool, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(tool))) << "not reaped";
    EXPECT_TRUE(endsSoon(grandchild));
}

// A quit request ends a hanging tool at once, as its bound would, and keeps ending the tools
// that follow until it is taken.
TEST(UnixTask, AQuitRequestEndsAHangingToolAtOnce)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    UnixTask task(60s);
    task.setInterruption(pair[0]);
    ASSERT_EQ(write(pair[1], "q", 1), 1);
    for (int run = 0; run < 2; ++run) {
        QTemporaryDir pids;
        const TaskResult result = task.run(fixture("platform-hang"), {pids.path()}, false);
        EXPECT_TRUE(result.started);
        EXPECT_TRUE(result.timedOut);
        EXPECT_FALSE(result.succeeded());
        const qint64 tool = pidIn(pids.filePath("tool"));
        if (tool > 0) {
            EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(tool))) << "not reaped";
        }
    }
    char byte = 0;
    EXPECT_EQ(read(pair[0], &byte, 1), 1) << "the request stays for the main loop to take";
    close(pair[0]);
    close(pair[1]);
}

// Once the output has ended the answer stands: an exit within the grace gives its status, a
// tool still there after it is left running, its answer taken as a success, and reaped by a
// later run without waiting for it.
TEST(UnixTask, AToolThatClosedItsOutputIsNotKeptWaitingFor)
{
    QTemporaryDir pids;
    const QString pidFile = pids.filePath("tool");

    // A grace far beyond the 0.1 s the tool stays, so that a loaded machine keeps within it.
    const UnixTask patient(10s, 10s);
    const TaskResult quick =
        patient.run(fixture("platform-answer-then-linger"), {pidFile, "0.1", "3"}, false);
    EXPECT_FALSE(quick.leftRunning);
    EXPECT_EQ(quick.exitStatus, 3);
    EXPECT_FALSE(quick.succeeded());

    const UnixTask task(10s);
    const auto started = std::chrono::steady_clock::now();
    const TaskResult lingering =
        task.run(fixture("platform-answer-then-linger"), {pidFile, "30", "3"}, false);
    // Back long before the tool's 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_EQ(lingering.output, "answered\n");
    EXPECT_FALSE(lingering.timedOut);
    EXPECT_TRUE(lingering.leftRunning);
    EXPECT_TRUE(lingering.succeeded());

    const qint64 tool = pidIn(pidFile);
    ASSERT_GT(tool, 0);
    EXPECT_TRUE(isRunning(tool));
    kill(-pid_t(tool), SIGKILL); // its group: the shell's sleep holds the test's output too
    EXPECT_TRUE(endsSoon(tool));
    task.run(fixture("platform-echo"), {"0"}, false);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(tool))) << "not reaped";
}

} // namespace
