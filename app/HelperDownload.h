#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>
#include <memory>

class QNetworkReply;

// Fetches the helper script and installs it only once its SHA-256 matches the digest fixed
// at build time: the body goes to a temporary file beside the target, and only a verified
// file is made executable and renamed into place. Anything else is removed and reported
// through failed(). Exactly one of finished() and failed() is emitted, always from the
// event loop, never from inside start().
class HelperDownload : public QObject
{
    Q_OBJECT

public:
    // Addresses whose scheme is not listed are refused before anything is fetched.
    explicit HelperDownload(const QStringList &allowedSchemes, QObject *parent = nullptr);
    // An unfinished download is aborted and its temporary file removed.
    ~HelperDownload() override;

    // expectedSha256 is the digest in hexadecimal; empty or malformed refuses the download.
    void start(const QUrl &source, const QString &targetPath, const QByteArray &expectedSha256);

signals:
    void finished();
    void failed(const QString &localizedDescription, const QString &failingUrl);

private:
    void fail(const QString &description);
    void writeArrivedData();
    void transferEnded();
    QString installVerifiedFile();

    QStringList allowedSchemes;
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QTemporaryFile> partial;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QByteArray expectedDigest;
    QUrl source;
    QString targetPath;
    bool ended = false;
};
