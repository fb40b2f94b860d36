#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkReply;

// Fetches the helper script and installs it only once its SHA-256 matches the digest fixed
// at build time: the body goes to a temporary file beside the target, and only a verified
// file is made executable and renamed into place. Anything else is removed and reported
// through failed(). Exactly one of finished() and failed() is emitted, always from the
// event loop, never from inside start(). A body past the size cap or a transfer past the
// overall deadline (a server sending one byte a second) fails like any other download.
class HelperDownload : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qint64 maximumBytes;
        std::chrono::milliseconds deadline;
    };
    // The caps this copy was built with.
    static Limits builtLimits();

    // Addresses whose scheme is not listed are refused before anything is fetched.
    explicit HelperDownload(const QStringList &allowedSchemes, QObject *parent = nullptr);
    HelperDownload(const QStringList &allowedSchemes, const Limits &limits,
                   QObject *parent = nullptr);
    // An unfinished download is aborted and its temporary file removed.
    ~HelperDownload() override;

    // expectedSha256 is the digest in hexadecimal; empty or malformed refuses the download.
    void start(const QUrl &source, const QString &targetPath, const QByteArray &expectedSha256);

signals:
    void finished();
    void failed(const QString &localizedDescription, const QString &failingUrl);

private:
    void fail(const QString &description);
    void checkAnnouncedSize();
    void writeArrivedData();
    void transferEnded();
    QString installVerifiedFile();

    QStringList allowedSchemes;
    Limits limits;
    QTimer deadline;
    qint64 receivedBytes = 0;
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QTemporaryFile> partial;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QByteArray expectedDigest;
    QUrl source;
    QString targetPath;
    bool ended = false;
};
