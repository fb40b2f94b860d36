#include "app/HelperDownload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Answers every request on 127.0.0.1 with one canned HTTP response.
class LoopbackServer
{
public:
    explicit LoopbackServer(QByteArray response, bool closeAfterResponse = true)
        : response(std::move(response)), closeAfterResponse(closeAfterResponse)
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] { accept(); });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/tmutil").arg(server.serverPort()));
    }
    int requests = 0;

private:
    void accept()
    {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            ++requests;
            socket->write(response);
            if (closeAfterResponse)
                socket->disconnectFromHost();
        });
    }

    QTcpServer server;
    QByteArray response;
    QByteArray request;
    bool closeAfterResponse;
};

QByteArray okResponse(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

const QByteArray helperScript = "#!/bin/sh\necho helper \"$@\"\n";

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
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    download.start(source, target, digest);
    loop.exec();
    return outcome;
}

class HelperDownloadTest : public testing::Test
{
protected:
    QStringList folderEntries() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    QString target = folder.filePath(QStringLiteral("tmutil"));
    HelperDownload download{{QStringLiteral("http"), QStringLiteral("https")}};
};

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
    struct Case
    {
        const char *name;
        QByteArray response;
        QByteArray digest;
        bool fetches;
    };
    const QByteArray goodDigest = sha256Hex(helperScript);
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
        HelperDownload fresh({QStringLiteral("http")});
        const Outcome outcome = run(fresh, server.url(), target, c.digest);

        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.description.isEmpty());
        EXPECT_EQ(outcome.failingUrl, server.url().toString());
        EXPECT_EQ(server.requests, c.fetches ? 1 : 0);
        EXPECT_EQ(folderEntries(), QStringList());
    }
}

TEST_F(HelperDownloadTest, PlainHttpIsRefusedUnlessAllowed)
{
    LoopbackServer server(okResponse(helperScript));
    HelperDownload httpsOnly({QStringLiteral("https")});
    const Outcome outcome = run(httpsOnly, server.url(), target, sha256Hex(helperScript));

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
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("bin")});
}

TEST(HelperDownload, AbandonedMidTransferLeavesNoFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("tmutil"));
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n" + helperScript, false);
    auto download = std::make_unique<HelperDownload>(QStringList{QStringLiteral("http")});
    bool ended = false;
    QObject::connect(download.get(), &HelperDownload::finished, [&] { ended = true; });
    QObject::connect(download.get(), &HelperDownload::failed, [&] { ended = true; });
    download->start(server.url(), target, sha256Hex(helperScript));
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (server.requests == 1)
            loop.quit();
    });
    poll.start(10ms);
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(server.requests, 1);

    download.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

} // namespace
