/*
 * Each test launches the built program as a child process in a throwaway home folder and judges it
 * by its merged output, its exit status and the files it leaves. The fixture prepares folders,
 * preferences and environment first, because a child takes its environment when it starts. A test
 * then waits for a known line of output or for the socket file before it sends a signal or starts
 * another instance, so that the outcome does not depend on timing. The environment and the
 * expected socket folder are changed together, and the tests find the socket through that folder.
 */
#include "platform/PreferencesFile.h"
#include "tests/support/EndsWithTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The real program in its own processes: one instance per session, the handover of a later
// start, and the quit signals. Each run has its own home, runtime folder and no session bus.
namespace {

// Limits each single wait, not a whole test, so a test with several waits may take a multiple of
// it.
constexpr int boundMilliseconds = 15000;

// Owns one child process and gathers its output, so that a test can search text that arrived
// before it asked.
class AppProcess
{
public:
    // A failed start is recorded but does not stop the construction; later waits then find no
    // running process and report failure themselves.
    explicit AppProcess(const QProcessEnvironment &environment)
    {
        // Environment, channel mode and the tie to the test must be in place before start().
        // Merged channels put log lines from standard error into the same buffer as standard
        // output.
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        endWithTest(process);
        process.start(QStringLiteral(BRINDLEWICK_APP), {});
        EXPECT_TRUE(process.waitForStarted(boundMilliseconds));
    }
    // A test that returns early through an ASSERT still leaves no instance behind. SIGKILL cannot
    // be ignored by the program, and the wait after it collects the dead process.
    ~AppProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished(boundMilliseconds);
        }
    }

    // Waits, within the bound, for the text to appear in what the program wrote.
    bool waitForOutput(const QString &text)
    {
        const QDeadlineTimer deadline(boundMilliseconds);
        // Searches everything gathered so far, so a text that an earlier wait already read is
        // found at once. For the same reason it cannot tell a second occurrence from the first.
        while (!output.contains(text.toUtf8())) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return output.contains(text.toUtf8());
            // Waits in short steps so that the deadline and the process state are looked at again
            // even when nothing is written.
            process.waitForReadyRead(50);
            output += process.readAll();
        }
        return true;
    }
    void signal(int number) { ::kill(pid_t(process.processId()), number); }
    // Call this once, while the process is still taken to be running: waitForFinished() also
    // returns false for a process already known to have finished. The last read collects what was
    // written just before the end.
    bool waitForExit()
    {
        const bool finished = process.waitForFinished(boundMilliseconds);
        output += process.readAll();
        return finished;
    }
    bool running() const { return process.state() == QProcess::Running; }
    // Meaningful after waitForExit(). A program killed by the default action of SIGTERM counts as
    // a crash exit, so a true result shows that it handled the signal and left by itself.
    bool endedNormallyWithZero() const
    {
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QProcess process;
    QByteArray output;
};

bool waitForFile(const QString &path)
{
    const QDeadlineTimer deadline(boundMilliseconds);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    // Looks once more after the deadline, so a file that appeared during the last sleep still
    // counts.
    return QFileInfo::exists(path);
}

class ProcessLife : public testing::Test
{
protected:
    ProcessLife()
    {
        QDir(home.path()).mkpath(QStringLiteral("config/Brindlewick"));
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QDir(home.path()).mkpath(QStringLiteral("tmp"));
        ::chmod(QFile::encodeName(home.filePath(QStringLiteral("run"))).constData(), 0700);
        writePreferences("[General]\nFirstStart=false\n");

        // Starts from the test's own environment, so that unrelated settings such as the library
        // path stay, and then replaces what would lead to the real user's files or session.
        environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        // All four base folders are the same, so the settings folder made above lies where
        // preferencesPath() expects it.
        for (const char *name :
             {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The schedule's per-minute lines tell that an instance runs its schedule.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("brindlewick.scheduler.debug=true"));
        // Neither bus: the program must do without, and the machine's services stay untouched.
        for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"})
            environment.insert(QString::fromLatin1(name),
                               QStringLiteral("unix:path=") +
                                   home.filePath(QStringLiteral("no-bus")));
        // Must follow the assignment of environment above, which would overwrite the variable set
        // here. It also gives instanceFolder its first value.
        useRuntimeFolder(true);
    }

    // Keeps the environment and the folder where the tests look for the socket in step. Processes
    // already running are not affected. Without a runtime folder the expected place carries the
    // numeric user id: id 1000 gives tmp/brindlewick-1000.
    void useRuntimeFolder(bool use)
    {
        if (use) {
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                               home.filePath(QStringLiteral("run")));
            instanceFolder = home.filePath(QStringLiteral("run"));
        } else {
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            instanceFolder = home.filePath(QStringLiteral("tmp/brindlewick-%1").arg(::getuid()));
        }
    }
    QString preferencesPath() const
    {
        return home.filePath(QStringLiteral("config/Brindlewick/Brindlewick.conf"));
    }
    void writePreferences(const QByteArray &bytes)
    {
        // Replaces the whole file. It is closed on return, so a program started afterwards reads
        // the complete bytes.
        QFile file(preferencesPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString socketPath() const { return instanceFolder + QStringLiteral("/brindlewick.socket"); }

    // Starts the program and waits until it has planned its first backup.
    std::unique_ptr<AppProcess> startRunning()
    {
        auto app = std::make_unique<AppProcess>(environment);
        // This line is debug output, so the wait depends on the logging rule set in the
        // constructor.
        EXPECT_TRUE(app->waitForOutput(QStringLiteral("MenuString: "))) << app->output.data();
        return app;
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QString instanceFolder;
};

TEST_F(ProcessLife, ALaterStartHandsOverToTheFirstAndEndsWithStatusZero)
{
    // Both rounds share one home, so the first instance has to be gone before the next round
    // begins.
    for (const bool runtimeFolder : {true, false}) {
        SCOPED_TRACE(runtimeFolder ? "runtime folder" : "private temporary folder");
        useRuntimeFolder(runtimeFolder);
        const auto first = startRunning();
        // The line about the plan does not show that the socket exists, and the second start needs
        // it for the handover.
        ASSERT_TRUE(waitForFile(socketPath()));
        if (!runtimeFolder) {
            struct stat status
            {
            };
            // lstat() looks at the entry itself, so a symbolic link in place of the folder would
            // not pass for its target. The mode must deny group and others everything.
            ASSERT_EQ(::lstat(QFile::encodeName(instanceFolder).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0700u);
        }

        AppProcess second(environment);
        ASSERT_TRUE(second.waitForExit());
        EXPECT_TRUE(second.endedNormallyWithZero()) << second.output.data();
        EXPECT_FALSE(second.output.contains("MenuString")) << "the second one ran its own schedule";
        EXPECT_TRUE(first->waitForOutput(QStringLiteral("handed over to this one")));
        EXPECT_TRUE(first->running());

        first->signal(SIGTERM);
        ASSERT_TRUE(first->waitForExit());
        EXPECT_TRUE(first->endedNormallyWithZero());
    }
}

TEST_F(ProcessLife, ACrashedInstanceNeverBlocksAStart)
{
    {
        const auto crashed = startRunning();
        ASSERT_TRUE(waitForFile(socketPath()));
        // SIGKILL gives the program no chance to tidy up, which leaves the files that the next
        // start has to cope with.
        crashed->signal(SIGKILL);
        ASSERT_TRUE(crashed->waitForExit());
    }
    // Its lock file and socket file are still there.
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    // Reaching its own plan shows that this start did not hand over to the dead instance. The
    // later start below then shows that the socket answers again.
    const auto next = startRunning();
    EXPECT_TRUE(next->running()) << next->output.data();
    AppProcess later(environment);
    ASSERT_TRUE(later.waitForExit());
    EXPECT_TRUE(later.endedNormallyWithZero()) << later.output.data();
    EXPECT_TRUE(next->waitForOutput(QStringLiteral("handed over to this one")));
    next->signal(SIGTERM);
    ASSERT_TRUE(next->waitForExit());
    EXPECT_TRUE(next->endedNormallyWithZero());
}

TEST_F(ProcessLife, QuitSignalsEndCleanlyWithThePreferencesOnDisk)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        // The value of AndOr opens a quote that is never closed, while Time1 before it is intact
        // and must survive.
        const QByteArray damaged =
            "[General]\nFirstStart=false\nTime1=8\nAndOr=\"or\nFilesTotal=42\n";
        writePreferences(damaged);
        const auto app = startRunning();
        // The signal may come only after the damage was reported, or the test could end the
        // program before the repair it checks.
        EXPECT_TRUE(app->waitForOutput(QStringLiteral("did not read back whole")));

        app->signal(number);
        ASSERT_TRUE(app->waitForExit());
        EXPECT_TRUE(app->endedNormallyWithZero()) << app->output.data();
        const PreferencesFileReading reading = readPreferencesFile(preferencesPath());
        EXPECT_TRUE(reading.whole);
        EXPECT_EQ(reading.values.value(QStringLiteral("Time1")).toString(), QStringLiteral("8"));
        const QStringList aside = QDir(home.filePath(QStringLiteral("config/Brindlewick")))
                                      .entryList({QStringLiteral("Brindlewick.conf.damaged-*")});
        ASSERT_FALSE(aside.isEmpty());
        // Clears the copies, so that the next signal's round cannot pass its check with a copy
        // from this one.
        for (const QString &name : aside)
            QFile::remove(home.filePath(QStringLiteral("config/Brindlewick/") + name));
        // No socket file is left behind for the next start to clear.
        EXPECT_FALSE(QFileInfo::exists(socketPath()));
    }
}

} // namespace
