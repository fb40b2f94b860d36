#include "app/HelperDownload.h"

#include "BuildSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions executableMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
    QFileDevice::ExeOther; // 0755

// The 32 digest bytes, or nothing when the text is not exactly 64 hexadecimal digits.
QByteArray parseSha256(const QByteArray &hex)
{
    const QByteArray trimmed = hex.trimmed();
    if (trimmed.size() != 64)
        return {};
    for (const char digit : trimmed) {
        if (!std::isxdigit(static_cast<unsigned char>(digit)))
            return {};
    }
    return QByteArray::fromHex(trimmed);
}

QString tooLarge(qint64 maximumBytes)
{
    return HelperDownload::tr("The helper script is larger than the %1 bytes this copy of "
                              "Brindlewick accepts.")
        .arg(maximumBytes);
}

} // namespace

HelperDownload::Limits HelperDownload::builtLimits()
{
    return {qint64(BRINDLEWICK_HELPER_MAX_BYTES),
            std::chrono::seconds(BRINDLEWICK_HELPER_DEADLINE)};
}

HelperDownload::HelperDownload(const QStringList &allowedSchemes, QObject *parent)
    : HelperDownload(allowedSchemes, builtLimits(), parent)
{
}

HelperDownload::HelperDownload(const QStringList &allowedSchemes, const Limits &limits,
                               QObject *parent)
    : QObject(parent), allowedSchemes(allowedSchemes), limits(limits)
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] {
        fail(tr("The helper script did not arrive within %n second(s).", nullptr,
                int(std::chrono::ceil<std::chrono::seconds>(this->limits.deadline).count())));
    });
}

HelperDownload::~HelperDownload()
{
    if (reply) {
        reply->disconnect(this);
        reply->abort();
    }
}

void HelperDownload::start(const QUrl &source, const QString &targetPath,
                           const QByteArray &expectedSha256)
{
    this->source = source;
    this->targetPath = targetPath;

    if (!source.isValid() || !allowedSchemes.contains(source.scheme()))
        return fail(tr("The helper script may only be downloaded from an address starting with "
                       "%1://.")
                        .arg(allowedSchemes.join(QStringLiteral(":// or "))));
    expectedDigest = parseSha256(expectedSha256);
    if (expectedDigest.isEmpty())
        return fail(tr("This copy of Brindlewick was built without a valid SHA-256 digest of "
                       "the helper script, so a downloaded script cannot be verified."));

    // Beside the target, so that the final rename stays on one file system and is atomic.
    const QFileInfo target(targetPath);
    partial = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                               target.fileName() + QStringLiteral(".XXXXXX"));
    if (!partial->open())
        return fail(tr("The helper script cannot be written into the folder %1: %2")
                        .arg(target.absolutePath(), partial->errorString()));

    QNetworkRequest request(source);
    request.setTransferTimeout(); // a stalled server must not keep the dialog waiting forever
    reply = network.get(request);
    deadline.start(limits.deadline);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HelperDownload::checkAnnouncedSize);
    connect(reply, &QNetworkReply::readyRead, this, &HelperDownload::writeArrivedData);
    connect(reply, &QNetworkReply::finished, this, &HelperDownload::transferEnded);
}

void HelperDownload::fail(const QString &description)
{
    if (ended)
        return;
    ended = true;
    deadline.stop();
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    partial.reset(); // removes the unverified file
    QMetaObject::invokeMethod(
        this, [this, description] { emit failed(description, source.toString()); },
        Qt::QueuedConnection);
}

// A declared length past the cap fails before the body arrives.
void HelperDownload::checkAnnouncedSize()
{
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > limits.maximumBytes)
        fail(tooLarge(limits.maximumBytes));
}

void HelperDownload::writeArrivedData()
{
    if (ended)
        return;
    const QByteArray data = reply->readAll();
    receivedBytes += data.size();
    if (receivedBytes > limits.maximumBytes)
        return fail(tooLarge(limits.maximumBytes));
    hash.addData(data);
    if (partial->write(data) != data.size())
        fail(tr("The helper script cannot be written to %1: %2")
                 .arg(partial->fileName(), partial->errorString()));
}

void HelperDownload::transferEnded()
{
    if (ended)
        return;
    writeArrivedData();
    if (ended)
        return;
    if (reply->error() != QNetworkReply::NoError)
        return fail(reply->errorString());
    reply->deleteLater();
    if (hash.result() != expectedDigest)
        return fail(tr("The downloaded helper script does not match the SHA-256 digest this copy "
                       "of Brindlewick was built with, so it was not installed."));
    if (const QString problem = installVerifiedFile(); !problem.isEmpty())
        return fail(problem);
    ended = true;
    deadline.stop();
    emit finished();
}

// Returns what went wrong, or an empty text once the file lies executable at the target.
QString HelperDownload::installVerifiedFile()
{
    const QString partialPath = partial->fileName();
    if (!partial->flush() || ::fsync(partial->handle()) != 0 ||
        !partial->setPermissions(executableMode))
        return tr("The helper script cannot be written to %1: %2")
            .arg(partialPath, partial->errorString());
    partial->close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partialPath).constData(),
                            QFile::encodeName(targetPath).constData(), error);
    if (error)
        return tr("The helper script cannot be moved to %1: %2")
            .arg(targetPath, QString::fromStdString(error.message()));
    partial->setAutoRemove(false);
    partial.reset();
    return {};
}
