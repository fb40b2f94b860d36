#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

// Fetches the helper script and installs it only once its SHA-256 matches the digest fixed
// at build time: the body goes to a temporary file beside the target, and only a verified
// file is made executable and renamed into place. Anything else is removed and reported
// through failed(). Exactly one of finished() and failed() is emitted, always from the
// event loop, never from inside start(). A body past the size cap or a transfer past the
// overall deadline (a server sending one byte a second) fails like any other download.
//
// The transfer itself runs in the fetch program (brindlewick-fetch), started only here:
// the network libraries never load into the app. The program keeps to the limits too, but
// they are held here on what it sends, and it is killed past either.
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
    // The fetch program this copy was built with.
    static QString builtFetchProgram();

    // Addresses whose scheme is not listed are refused before anything is fetched.
    explicit HelperDownload(const QStringList &allowedSchemes, QObject *parent = nullptr);
    HelperDownload(const QStringList &allowedSchemes, const Limits &limits,
                   QObject *parent = nullptr);
    HelperDownload(const QStringList &allowedSchemes, const Limits &limits,
                   const QString &fetchProgram, QObject *parent = nullptr);
    // An unfinished download is aborted and its temporary file removed.
    ~HelperDownload() override;

    // expectedSha256 is the digest in hexadecimal; empty or malformed refuses the download.
    void start(const QUrl &source, const QString &targetPath, const QByteArray &expectedSha256);

signals:
    void finished();
    void failed(const QString &localizedDescription, const QString &failingUrl);

private:
    void fail(const QString &description);
    void stopFetch();
    void writeArrivedData();
    void keepErrorText();
    void fetchFailedToStart(QProcess::ProcessError error);
    void fetchEnded(int exitCode, QProcess::ExitStatus exitStatus);
    QString fetchProblem(int exitCode, QProcess::ExitStatus exitStatus) const;
    QString installVerifiedFile();

    QStringList allowedSchemes;
    Limits limits;
    QString fetchProgram;
    QTimer deadline;
    qint64 receivedBytes = 0;
    QProcess fetch;
    QByteArray errorText;
    std::unique_ptr<QTemporaryFile> partial;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QByteArray expectedDigest;
    QUrl source;
    QString targetPath;
    bool ended = false;
};
