/*
 * Runs helper downloads through the real fetch program against small servers on the loopback
 * interface, or through fixture programs that misbehave. The servers live on the same event loop
 * as the download, so run() has to spin that loop for either side to progress. Each test looks at
 * three things: which end was reported, how many requests reached the server, and what is left in
 * the target folder. Only a download that meets the digest, size and time limits may leave a file
 * there.
 */
#include "app/HelperDownload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Answers every request on 127.0.0.1 with one canned HTTP response.
class LoopbackServer
{
public:
    // Keeping the connection open after a response shorter than its declared length leaves the
    // client waiting, as the test of an abandoned transfer needs.
    explicit LoopbackServer(QByteArray response, bool closeAfterResponse = true)
        : response(std::move(response)), closeAfterResponse(closeAfterResponse)
    {
        // Port 0 lets the system pick a free port, so tests can run side by side; url() reads back
        // the one chosen.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] { accept(); });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/tmutil").arg(server.serverPort()));
    }
    // Counts request heads received in full. Zero proves that a download was refused before
    // anything was asked of the server.
    int requests = 0;

private:
    void accept()
    {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in several pieces, so they are collected until the blank line
            // that ends the head.
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            ++requests;
            socket->write(response);
            // Closes only after the pending response has been written out.
            if (closeAfterResponse)
                socket->disconnectFromHost();
        });
    }

    QTcpServer server;
    QByteArray response;
    QByteArray request;
    bool closeAfterResponse;
};

// Declares the true length of the body. Tests that need a wrong or absent length write their own
// head.
QByteArray okResponse(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Gives the 64 hexadecimal digits that start() is handed as the expected digest.
QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// 27 bytes long, a number that the size and deadline tests build on.
const QByteArray helperScript = "#!/bin/sh\necho helper \"$@\"\n";

// The fetch program this build made.
const QString fetchProgram = QStringLiteral(BRINDLEWICK_FETCH);
// Limits as built, with that program.
std::unique_ptr<HelperDownload> builtDownload(const QStringList &schemes)
{
    return std::make_unique<HelperDownload>(schemes, HelperDownload::builtLimits(), fetchProgram);
}

// Both flags false means that the download did not end within the time run() allows.
struct Outcome
{
    bool finished = false;
    bool failed = false;
    QString description;
    QString failingUrl;
};

// Runs the download on the event loop until it ends, at most ten seconds.
Outcome run(HelperDownload &download, const QUrl &source, const QString &target,
            const QByteArray &digest)
{
    // Results are written by handlers whose context is the local loop, so the connections end with
    // this function and cannot touch its variables later.
    Outcome outcome;
    QEventLoop loop;
    QObject::connect(&download, &HelperDownload::finished, &loop, [&] {
        outcome.finished = true;
        loop.quit();
    });
    QObject::connect(&download, &HelperDownload::failed, &loop,
                     [&](const QString &description, const QString &url) {
                         outcome.failed = true;
                         outcome.description = description;
                         outcome.failingUrl = url;
                         loop.quit();
                     });
    // Turns a download that never ends into a failed expectation instead of a hang.
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    // The handlers are connected before this call, so an early signal is still recorded. A quit()
    // ahead of exec() has no effect, though, so a signal sent from within start() would leave the
    // loop running for the full ten seconds.
    download.start(source, target, digest);
    loop.exec();
    return outcome;
}

// Each test gets an empty folder of its own, which is removed with the fixture.
class HelperDownloadTest : public testing::Test
{
protected:
    QStringList folderEntries() const
    {
        // Includes hidden and system entries, so partial or temporary files count as leftovers.
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Order matters: target is computed from folder, so folder must be declared before it.
    QTemporaryDir folder;
    QString target = folder.filePath(QStringLiteral("tmutil"));
    // Allows plain http because the loopback servers do not speak TLS.
    HelperDownload download{{QStringLiteral("http"), QStringLiteral("https")},
                            HelperDownload::builtLimits(),
                            fetchProgram};
};

// The good case: the right digest gives the exact bytes, mode 0755 and a folder holding just the
// script.
TEST_F(HelperDownloadTest, VerifiedScriptIsInstalledExecutableAndNothingElseRemains)
{
    LoopbackServer server(okResponse(helperScript));
    const Outcome outcome = run(download, server.url(), target, sha256Hex(helperScript));

    ASSERT_TRUE(outcome.finished) << outcome.description.toStdString();
    EXPECT_FALSE(outcome.failed);
    QFile installed(target);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), helperScript);
    EXPECT_EQ(std::filesystem::status(target.toStdString()).permissions(),
              std::filesystem::perms(0755));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tmutil")});
}

TEST_F(HelperDownloadTest, AnythingUnverifiedFailsAndLeavesNoFile)
{
    // fetches tells whether the server should see a request: an unusable digest has to be rejected
    // before the network is used, whereas wrong content can only be found out afterwards.
    struct Case
    {
        const char *name;
        QByteArray response;
        QByteArray digest;
        bool fetches;
    };
    const QByteArray goodDigest = sha256Hex(helperScript);
    // The digest of 64 letters z has the right length but the wrong characters, while 63 digits
    // have the opposite problem. The dropped connection announces 4096 bytes and sends 27.
    const Case cases[] = {
        {"other content", okResponse("#!/bin/sh\nrm -rf ~\n"), goodDigest, true},
        {"empty digest", okResponse(helperScript), "", false},
        {"digest one digit short", okResponse(helperScript), goodDigest.left(63), false},
        {"digest not hexadecimal", okResponse(helperScript), QByteArray(64, 'z'), false},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         goodDigest, true},
        {"connection dropped mid-body",
         "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n" + helperScript, goodDigest, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.response);
        // A new download per case keeps one failure from influencing the next.
        const auto fresh = builtDownload({QStringLiteral("http")});
        const Outcome outcome = run(*fresh, server.url(), target, c.digest);

        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.description.isEmpty());
        EXPECT_EQ(outcome.failingUrl, server.url().toString());
        EXPECT_EQ(server.requests, c.fetches ? 1 : 0);
        EXPECT_EQ(folderEntries(), QStringList());
    }
}

// The server would deliver a valid script, so the scheme is the only ground for refusal, and the
// message has to say which one is required.
TEST_F(HelperDownloadTest, PlainHttpIsRefusedUnlessAllowed)
{
    LoopbackServer server(okResponse(helperScript));
    const auto httpsOnly = builtDownload({QStringLiteral("https")});
    const Outcome outcome = run(*httpsOnly, server.url(), target, sha256Hex(helperScript));

    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.description.contains(QStringLiteral("https://")))
        << outcome.description.toStdString();
    EXPECT_EQ(server.requests, 0);
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(HelperDownloadTest, UnwritableTargetFolderFailsBeforeFetching)
{
    // A plain file where the folder should be: unwritable even for root.
    QFile notAFolder(folder.filePath(QStringLiteral("bin")));
    // Creates the file; closing it empty is enough to block the path below it.
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    LoopbackServer server(okResponse(helperScript));
    const Outcome outcome =
        run(download, server.url(), notAFolder.fileName() + QStringLiteral("/tmutil"),
            sha256Hex(helperScript));

    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.description.contains(notAFolder.fileName()))
        << outcome.description.toStdString();
    EXPECT_EQ(server.requests, 0);
    // The obstacle itself must survive: the download may not remove or replace it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("bin")});
}

// Sends the head at once, then the body one byte per period: alive, but never done in time.
class TricklingServer
{
public:
    TricklingServer(QByteArray head, QByteArray body, std::chrono::milliseconds period)
        : head(std::move(head)), body(std::move(body))
    {
        // A constructor cannot use the fatal ASSERT form, which returns a value-less result, so a
        // failure to listen is only recorded.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // A guarded pointer: it turns null when the socket is destroyed, and the timer then
            // stops writing.
            socket = server.nextPendingConnection();
            socket->write(this->head);
            timer.start();
        });
        timer.setInterval(period);
        QObject::connect(&timer, &QTimer::timeout, &server, [this] {
            // Sends one byte per tick until the body is used up.
            if (sent < this->body.size() && socket)
                socket->write(this->body.mid(sent++, 1));
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/tmutil").arg(server.serverPort()));
    }
    // Counts bytes handed to the socket, not bytes the client has taken.
    qsizetype sent = 0;

private:
    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QTimer timer;
    QByteArray head;
    QByteArray body;
};

// The cap is inclusive: 27 bytes are installed, 28 are not. The digests match in every case, so
// size is the only possible reason to fail. Without a declared length, the excess shows only as
// the bytes arrive.
TEST_F(HelperDownloadTest, SizeCapHoldsWithOrWithoutADeclaredLength)
{
    const HelperDownload::Limits limits{helperScript.size(), 10s};
    const QByteArray larger = helperScript + "#";
    struct Case
    {
        const char *name;
        QByteArray response;
        QByteArray digest;
        bool installs;
    };
    const Case cases[] = {
        {"exactly the cap", okResponse(helperScript), sha256Hex(helperScript), true},
        {"declared one byte more", okResponse(larger), sha256Hex(larger), false},
        {"undeclared one byte more", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + larger,
         sha256Hex(larger), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case installed, so the folder check speaks for this case alone.
        QFile::remove(target);
        LoopbackServer server(c.response);
        HelperDownload capped({QStringLiteral("http")}, limits, fetchProgram);
        const Outcome outcome = run(capped, server.url(), target, c.digest);

        EXPECT_EQ(outcome.finished, c.installs) << outcome.description.toStdString();
        EXPECT_EQ(outcome.failed, !c.installs);
        if (!c.installs) {
            // The message has to name the cap, not merely report a failure.
            EXPECT_TRUE(outcome.description.contains(QString::number(helperScript.size())))
                << outcome.description.toStdString();
            EXPECT_EQ(outcome.failingUrl, server.url().toString());
        }
        EXPECT_EQ(folderEntries(),
                  c.installs ? QStringList{QStringLiteral("tmutil")} : QStringList());
    }
}

TEST_F(HelperDownloadTest, ATransferStillTricklingAtTheDeadlineFails)
{
    // At 50 ms a byte, 27 bytes need about 1.35 seconds, well past the 400 ms allowed; only some
    // eight can be sent by then. Steady progress must not extend the deadline.
    TricklingServer server("HTTP/1.1 200 OK\r\nContent-Length: " +
                               QByteArray::number(helperScript.size()) + "\r\n\r\n",
                           helperScript, 50ms);
    // A cap of 1 MiB rules out size as the cause of the failure.
    HelperDownload limited({QStringLiteral("http")}, {1 << 20, 400ms}, fetchProgram);
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = run(limited, server.url(), target, sha256Hex(helperScript));

    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.description.contains(QStringLiteral("did not arrive within")))
        << outcome.description.toStdString();
    EXPECT_GT(server.sent, 0); // the server was alive and sending
    EXPECT_LT(server.sent, helperScript.size());
    // Well under the ten seconds of run(), so it was the download's own deadline that ended it.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST(HelperDownload, AbandonedMidTransferLeavesNoFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("tmutil"));
    // Announces 4096 bytes, sends 27 and keeps the connection open, so the transfer is still
    // pending when it is abandoned.
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n" + helperScript, false);
    auto download = builtDownload({QStringLiteral("http")});
    bool ended = false;
    QObject::connect(download.get(), &HelperDownload::finished, [&] { ended = true; });
    QObject::connect(download.get(), &HelperDownload::failed, [&] { ended = true; });
    download->start(server.url(), target, sha256Hex(helperScript));
    QEventLoop loop;
    QTimer poll;
    // Waits until the server has been asked, so the download is destroyed during a transfer and
    // not before it.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (server.requests == 1)
            loop.quit();
    });
    poll.start(10ms);
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(server.requests, 1);

    // Destruction is how a download is abandoned. It must clean up without reporting an end; the
    // event processing that follows would deliver a late signal.
    download.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// What the fetch program does, the app holds to its limits and reports clearly: a program
// that ignores the cap or the deadline is killed, one that fails is quoted, a missing one is
// named. Fixture programs stand in for it; the address is never fetched.
TEST_F(HelperDownloadTest, TheFetchProgramIsHeldToTheLimitsAndItsEndIsReported)
{
    // leavesAPid marks the fixtures expected to record their process id, which are those that must
    // be killed for breaking a limit.
    struct Case
    {
        const char *name;
        QString program;
        const char *description;
        bool leavesAPid;
    };
    const QString fixtures = QStringLiteral(BRINDLEWICK_FIXTURES_DIR "/");
    const QString missing = folder.filePath(QStringLiteral("no-such-fetch"));
    // The deadline set below is 300 ms, yet the message speaks of 1 second: it must not round down
    // to zero.
    const Case cases[] = {
        {"writes past the cap", fixtures + QStringLiteral("fetch-endless"),
         "larger than the 4096 bytes", true},
        {"silent past the deadline", fixtures + QStringLiteral("fetch-silent"),
         "did not arrive within 1 second", true},
        {"fails", fixtures + QStringLiteral("fetch-refused"), "Connection refused", false},
        {"dies by a signal", fixtures + QStringLiteral("fetch-crashing"), "ended unexpectedly",
         false},
        {"missing", missing, "cannot be started", false},
    };
    QTemporaryDir pids;
    // Tells the fixture programs, which inherit the environment, where to write their process id.
    qputenv("FETCH_FIXTURE_FOLDER", QFile::encodeName(pids.path()));
    // A guard, because a fatal assertion in the loop leaves the function early.
    const auto unsetFolder = qScopeGuard([] { qunsetenv("FETCH_FIXTURE_FOLDER"); });
    const QUrl source(QStringLiteral("http://127.0.0.1:9/tmutil"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pidFile = pids.filePath(QStringLiteral("pid"));
        // Removes the id left by an earlier case, which would otherwise be taken for this one's.
        QFile::remove(pidFile);
        HelperDownload held({QStringLiteral("http")}, {4096, 300ms}, c.program);
        // Counted apart from run(), whose handlers are gone once it returns, so a second signal
        // during the wait below is noticed too.
        int ends = 0;
        QObject::connect(&held, &HelperDownload::finished, [&] { ++ends; });
        QObject::connect(&held, &HelperDownload::failed, [&] { ++ends; });
        const Outcome outcome = run(held, source, target, sha256Hex(helperScript));

        EXPECT_TRUE(outcome.failed);
        EXPECT_TRUE(outcome.description.contains(QString::fromUtf8(c.description)))
            << outcome.description.toStdString();
        if (c.program == missing) {
            EXPECT_TRUE(outcome.description.contains(missing));
        }
        EXPECT_EQ(outcome.failingUrl, source.toString());
        EXPECT_EQ(folderEntries(), QStringList());
        // The program ignoring a limit is killed as the download fails, not left running or
        // blocked on a full pipe (the event loop reaps it).
        QFile recorded(pidFile);
        // Opening succeeds only if the file exists, so this checks both that the limit cases
        // recorded an id and that the others did not.
        ASSERT_EQ(recorded.open(QIODevice::ReadOnly), c.leavesAPid);
        const pid_t pid = c.leavesAPid ? pid_t(recorded.readAll().trimmed().toInt()) : 0;
        // Cases without an id skip the wait, so kill() is never called with 0, which would address
        // the whole process group.
        bool gone = !c.leavesAPid;
        QElapsedTimer waited;
        waited.start();
        while (!gone && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Signal 0 is not delivered; it only tests whether the process exists. A killed child
            // exists until it is reaped, hence the event processing before each try, and ESRCH
            // means that it is gone.
            gone = ::kill(pid, 0) == -1 && errno == ESRCH;
        }
        EXPECT_TRUE(gone) << "pid " << pid;
        EXPECT_EQ(ends, 1);
    }
}

} // namespace
