/*
 * Plays several starts of the program inside one process, each a guard on the same folder: the one
 * that gets the lock is First and listens on a socket, and a later one sends it a request and
 * reports HandedOver. Raw clients speak to that socket with whole, partial or foreign requests.
 * Reactions come through the event loop, so a test sends and then runs waitUntil() before it reads
 * the counter. Further tests cover what stays in the folder afterwards and which folder
 * instanceFolder() picks when the environment names one that others can reach.
 */
#include "platform/InstanceFolder.h"
#include "platform/LocalInstanceGuard.h"
#include "platform/LocalSocket.h"
#include "support/Recorders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The one-instance guard in one process, on real sockets in a temporary folder: two guards
// there are two starts (flock() locks belong to each opened file).
namespace {

// An upper limit, not a delay: a wait ends as soon as its condition holds. It has to outlast the
// time after which the guard drops a silent peer, or the test of that would fail.
constexpr int boundMilliseconds = 8000;

// Runs the event loop until the condition holds, within the bound.
bool waitUntil(const std::function<bool()> &condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > boundMilliseconds)
            return false;
        // The guard shares this thread, so a plain sleep would keep it from reacting; events have
        // to be processed between two looks at the condition.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::poll(nullptr, 0, 5);
    }
    return true;
}

// A peer that speaks to the guard's socket directly.
class RawClient
{
public:
    explicit RawClient(const QString &path)
    {
        // A plain blocking socket: connect() succeeds once the guard listens, even before its
        // event loop has accepted the connection.
        descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        // The zeroed address supplies the terminating NUL. The path must be shorter than sun_path,
        // as nothing here cuts it.
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        connected =
            ::connect(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(descriptor); }
    void send(const QByteArray &bytes)
    {
        EXPECT_EQ(sendWithoutSignal(descriptor, bytes.constData(), std::size_t(bytes.size())),
                  bytes.size());
    }
    // Whether the guard has closed its end (nothing to read, end of stream).
    bool closedByGuard() const
    {
        // The zero timeout makes this a look without waiting, fit for repeated calls from
        // waitUntil(). A recv() of 0 bytes is the end of the stream; had the guard sent data, the
        // result would be 1 and the answer false.
        pollfd watched{descriptor, POLLIN, 0};
        char byte;
        return ::poll(&watched, 1, 0) == 1 && ::recv(descriptor, &byte, 1, MSG_DONTWAIT) == 0;
    }

    int descriptor = -1;
    bool connected = false;
};

// Each test starts with `first` already holding the claim in a fresh folder, and with `forwards`
// counting the handovers it receives.
class LocalGuard : public testing::Test
{
protected:
    LocalGuard()
    {
        first.setHandoverHandler([this] { ++forwards; });
        EXPECT_EQ(first.claim(), InstanceGuard::Claim::First);
    }
    QString socketPath() const { return folder.filePath(QStringLiteral("brindlewick.socket")); }

    // The order matters: `first` uses the folder and the log, so it is declared after them and
    // destroyed before them.
    QTemporaryDir folder;
    CapturedLog log;
    LocalInstanceGuard first{folder.path(), log};
    int forwards = 0;
};

TEST_F(LocalGuard, ALaterStartHandsOverThroughASocketOnlyThisUserReaches)
{
    struct stat status
    {
    };
    // lstat() looks at the entry itself, so a symbolic link to a socket would not pass. Mode 0600
    // matters because connecting to a Unix socket needs write permission on its file.
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    CapturedLog laterLog;
    LocalInstanceGuard later(folder.path(), laterLog);
    EXPECT_EQ(later.claim(), InstanceGuard::Claim::HandedOver);
    EXPECT_TRUE(laterLog.contains(
        QStringLiteral("Brindlewick runs already; it was asked to show its Preferences")));
    // claim() tells that the request was handed over, not that the handler has run; that takes a
    // turn of the event loop.
    ASSERT_TRUE(waitUntil([this] { return forwards == 1; }));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Another start of Brindlewick handed over to this one")));

    // The handler may be taken away: a handover still ends its connection quietly.
    first.setHandoverHandler({});
    RawClient quiet(socketPath());
    ASSERT_TRUE(quiet.connected);
    quiet.send("brindlewick-come-forward\n");
    EXPECT_TRUE(waitUntil([&] { return quiet.closedByGuard(); }));
    EXPECT_EQ(forwards, 1);
}

TEST(InstanceGuardEnd, TheSocketFileGoesWithTheFirst)
{
    QTemporaryDir folder;
    CapturedLog log;
    const QString socketPath = folder.filePath(QStringLiteral("brindlewick.socket"));
    // A socket file an abruptly ended instance left behind is replaced.
    QFile stale(socketPath);
    // An ordinary empty file will do: as with a left-over socket, the name is taken and nobody
    // listens behind it.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    {
        LocalInstanceGuard guard(folder.path(), log);
        ASSERT_EQ(guard.claim(), InstanceGuard::Claim::First);
        EXPECT_TRUE(RawClient(socketPath).connected);
    }
    // The lock file stays on purpose of the locking: were it removed, one start could hold a lock
    // on the unlinked file while another locks a new file of the same name.
    EXPECT_FALSE(QFile::exists(socketPath));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("brindlewick.lock"))));
}

TEST_F(LocalGuard, OnlyTheWholeRequestLineComesForwardAndEveryConnectionIsClosed)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> pieces;
        int forwards;
    };
    // "brindlewick-come-forward-now" shares its first 24 characters with the request, so comparing
    // just the beginning would let it through. The 200 letters never bring a line end, so the
    // guard has to close without one.
    const Case cases[] = {
        {"the request", {"brindlewick-come-forward\n"}, 1},
        {"the request in pieces", {"brindlewick-", "come-", "forward\n"}, 1},
        {"the request and more after it", {"brindlewick-come-forward\nand more"}, 1},
        {"another line", {"brindlewick-come-forward-now\n"}, 0},
        {"talks at length without a line end", {QByteArray(200, 'x')}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the cases, so the count starts again for each.
        forwards = 0;
        RawClient client(socketPath());
        ASSERT_TRUE(client.connected);
        for (const QByteArray &piece : c.pieces) {
            client.send(piece);
            // Gives the guard a chance to read this piece before the next is sent; otherwise the
            // three pieces could arrive as one.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The close is awaited before counting, so an expected 0 is read after the guard has
        // finished with the connection, not before it looked.
        EXPECT_TRUE(waitUntil([&] { return client.closedByGuard(); }));
        EXPECT_EQ(forwards, c.forwards);
    }
}

TEST_F(LocalGuard, ASilentOrHalfSpokenPeerHoldsNothingBack)
{
    RawClient silent(socketPath());
    ASSERT_TRUE(silent.connected);
    {
        // The block ends this client right after half a request, so the guard meets an end of
        // stream in the middle of a line.
        RawClient gone(socketPath());
        gone.send("brindlewick-come");
    }
    CapturedLog laterLog;
    LocalInstanceGuard later(folder.path(), laterLog);
    EXPECT_EQ(later.claim(), InstanceGuard::Claim::HandedOver);
    ASSERT_TRUE(waitUntil([this] { return forwards == 1; }));
    // The silent one is let go after the handover time.
    EXPECT_TRUE(waitUntil([&] { return silent.closedByGuard(); }));
    // Still one: neither the half request nor the silent connection was taken for a handover.
    EXPECT_EQ(forwards, 1);
}

TEST(InstanceGuardPlace, ASocketPathTooLongForTheSystemStillLetsTheStartRun)
{
    QTemporaryDir base;
    // 120 characters alone exceed the 108 bytes Linux has for a socket path, yet stay below the
    // usual 255 for one name, so the folder itself can be made.
    const QString folder = base.filePath(QString(120, QLatin1Char('f')));
    ASSERT_TRUE(QDir().mkpath(folder));
    CapturedLog log;
    LocalInstanceGuard guard(folder, log);
    // The lock decides who is First and has no such limit on its path; the failure to listen costs
    // one log line.
    EXPECT_EQ(guard.claim(), InstanceGuard::Claim::First);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("Later starts cannot hand over: ") +
                                             folder + QStringLiteral("/brindlewick.socket (")))
        << log.lines.first().toStdString();
}

// Sets environment variables for one test and puts them back.
class ScopedEnvironment
{
public:
    ~ScopedEnvironment()
    {
        // Undone from the newest to the oldest, because one variable may be set several times:
        // XDG_RUNTIME_DIR is set six times below, and its first saved value, the original one,
        // must be written last.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    void set(const char *name, const QByteArray &value)
    {
        // A null value stands for a variable that was not set, here and in the parameter.
        saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> saved;
};

bool isPrivateToMe(const QString &folder)
{
    struct stat status
    {
    };
    // Because of lstat(), a link fails S_ISDIR wherever it points. Mode 0755 & 077 leaves 055 and
    // fails; 0700 & 077 leaves 0 and passes.
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

// Another local user may own the runtime folder the session names (a shared sticky one, as some
// su and container set-ups leave) or squat the temporary folder's name: the guard then lives
// in a private folder of this user's own state folder, never unguarded, never with them.
TEST(InstanceGuardPlace, AFolderAnotherUserControlsIsNeverUsed)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to hand a folder to user nobody";
    QTemporaryDir base;
    const QString shared = base.filePath(QStringLiteral("shared-run"));
    const QString loose = base.filePath(QStringLiteral("loose-run"));
    const QString mine = base.filePath(QStringLiteral("my-run"));
    const QString linked = base.filePath(QStringLiteral("linked-run"));
    const QString temporary = base.filePath(QStringLiteral("tmp"));
    const QString state = base.filePath(QStringLiteral("state"));
    // `linked` is not made here since it becomes a symbolic link below. `state` is left out too,
    // so the fallback folder has to be created when it is first needed.
    for (const QString &folder : {shared, loose, mine, temporary})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    // The mode mkpath() gives depends on the umask, so the modes that the cases rest on are set
    // explicitly.
    ASSERT_EQ(::chmod(QFile::encodeName(loose).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(shared).constData(), QFile::encodeName(linked).constData()), 0);
    // The temporary folder's name for this user, made first by user nobody.
    const QString squatted = temporary + QStringLiteral("/brindlewick-%1").arg(::getuid());
    ASSERT_TRUE(QDir().mkpath(squatted));
    ASSERT_EQ(::chmod(QFile::encodeName(squatted).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    ScopedEnvironment environment;
    environment.set("TMPDIR", QFile::encodeName(temporary));
    environment.set("XDG_STATE_HOME", QFile::encodeName(state));
    const QString fallback = state + QStringLiteral("/brindlewick");
    struct Case
    {
        QByteArray runtime; // null: unset
        QString expected;
    };
    // One folder is acceptable. The others fail for one reason each: owned by nobody, open to
    // others, a link, a relative path, unset.
    const Case cases[] = {
        {QFile::encodeName(mine), mine},        {QFile::encodeName(shared), fallback},
        {QFile::encodeName(loose), fallback},   {QFile::encodeName(linked), fallback},
        {QByteArray("relative/run"), fallback}, {QByteArray(), fallback},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runtime.isNull() ? "unset" : c.runtime.toStdString());
        environment.set("XDG_RUNTIME_DIR", c.runtime);
        const QString folder = instanceFolder();
        EXPECT_EQ(folder.toStdString(), c.expected.toStdString());
        EXPECT_TRUE(isPrivateToMe(folder)) << folder.toStdString();

        // The guard there works: a second start hands over to the first.
        CapturedLog log;
        // Both guards end with this round. Five of the six cases share the fallback folder, and
        // the next could not be First there while this one held the lock.
        LocalInstanceGuard first(folder, log);
        ASSERT_EQ(first.claim(), InstanceGuard::Claim::First);
        LocalInstanceGuard second(folder, log);
        EXPECT_EQ(second.claim(), InstanceGuard::Claim::HandedOver);
        EXPECT_FALSE(log.lines.join(u'\n').contains(QStringLiteral("without checking")));
    }
}

} // namespace
