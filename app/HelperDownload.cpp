/*
 * Downloads the helper script through a separate fetch program, verifies it and moves it into
 * place. start() checks the address and the digest, opens a temporary file and launches the
 * program; its output is counted, hashed and written as it arrives. fetchEnded() then judges the
 * exit status and the digest before installing. `ended` lets only the first outcome count, be it
 * finished() or failed(). Use one object per download: start() does not reset `ended`, the byte
 * count or the hash.
 */
#include "app/HelperDownload.h"

#include "BuildSettings.h"
#include "fetch/FetchStatus.h"
#include "platform/HelperDownloadProgram.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions executableMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
    QFileDevice::ExeOther; // 0755

// Enough for the one line the fetch program writes; a chattier one is cut off there.
constexpr qsizetype longestErrorText = 1024;
// A killed fetch program is gone at once; the wait only reaps it.
constexpr int reapMilliseconds = 1000;

// The 32 digest bytes, or nothing when the text is not exactly 64 hexadecimal digits.
QByteArray parseSha256(const QByteArray &hex)
{
    // Blanks or a line break around the digest are tolerated; blanks inside it are not.
    const QByteArray trimmed = hex.trimmed();
    if (trimmed.size() != 64)
        return {};
    // fromHex() skips characters that are not hexadecimal, so a typing error would otherwise yield
    // a shorter digest instead of a refusal. The cast matters because isxdigit() is undefined for
    // negative char values.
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

QString tooSlow(std::chrono::milliseconds deadline)
{
    // Rounded up to whole seconds: 1500 ms is reported as 2, and 300 ms as 1 and not 0. The count
    // also selects the plural form in translations.
    return HelperDownload::tr("The helper script did not arrive within %n second(s).", nullptr,
                              int(std::chrono::ceil<std::chrono::seconds>(deadline).count()));
}

} // namespace

HelperDownload::Limits HelperDownload::builtLimits()
{
    return {qint64(BRINDLEWICK_HELPER_MAX_BYTES),
            std::chrono::seconds(BRINDLEWICK_HELPER_DEADLINE)};
}

QString HelperDownload::builtFetchProgram()
{
    return helperDownloadProgram();
}

// Each shorter constructor fills in one built-in value and delegates; the timer is set up only in
// the last one.
HelperDownload::HelperDownload(const QStringList &allowedSchemes, QObject *parent)
    : HelperDownload(allowedSchemes, builtLimits(), parent)
{
}

HelperDownload::HelperDownload(const QStringList &allowedSchemes, const Limits &limits,
                               QObject *parent)
    : HelperDownload(allowedSchemes, limits, builtFetchProgram(), parent)
{
}

HelperDownload::HelperDownload(const QStringList &allowedSchemes, const Limits &limits,
                               const QString &fetchProgram, QObject *parent)
    : QObject(parent), allowedSchemes(allowedSchemes), limits(limits), fetchProgram(fetchProgram)
{
    deadline.setSingleShot(true);
    // `this->limits` is the member; plain `limits` would name the constructor's parameter, which
    // is gone when the timer fires.
    connect(&deadline, &QTimer::timeout, this, [this] { fail(tooSlow(this->limits.deadline)); });
}

HelperDownload::~HelperDownload()
{
    // stopFetch() disconnects before it kills, so no slot runs on an object being destroyed. If no
    // process is running, the wait returns at once. Destroying `partial` afterwards removes a file
    // that was not installed.
    stopFetch();
    fetch.waitForFinished(reapMilliseconds);
}

void HelperDownload::start(const QUrl &source, const QString &targetPath,
                           const QByteArray &expectedSha256)
{
    // Stored before the checks, because fail() reports the address along with the reason.
    this->source = source;
    this->targetPath = targetPath;

    if (!source.isValid() || !allowedSchemes.contains(source.scheme()))
        return fail(tr("The helper script may only be downloaded from an address starting with "
                       "%1://.")
                        .arg(allowedSchemes.join(QStringLiteral(":// or "))));
    // Checked before anything is fetched, since a download without a usable digest could not be
    // accepted anyway.
    expectedDigest = parseSha256(expectedSha256);
    if (expectedDigest.isEmpty())
        return fail(tr("This copy of Brindlewick was built without a valid SHA-256 digest of "
                       "the helper script, so a downloaded script cannot be verified."));

    // Beside the target, so that the final rename stays on one file system and is atomic.
    const QFileInfo target(targetPath);
    // The X's are replaced by random characters: for a target `/opt/tool` the file is named like
    // `/opt/.tool.Ab12Cd`, so it neither clashes with another download nor shows in a plain
    // listing.
    partial = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                               target.fileName() + QStringLiteral(".XXXXXX"));
    if (!partial->open())
        return fail(tr("The helper script cannot be written into the folder %1: %2")
                        .arg(target.absolutePath(), partial->errorString()));

    // No shell: the address is one argument, after the options end.
    fetch.setProgram(fetchProgram);
    // A deadline of zero is passed on as 1.
    fetch.setArguments({QStringLiteral("--max-bytes"), QString::number(limits.maximumBytes),
                        QStringLiteral("--deadline"),
                        QString::number(std::max<qint64>(limits.deadline.count(), 1)),
                        QStringLiteral("--"), QString::fromLatin1(source.toEncoded())});
    fetch.setStandardInputFile(QProcess::nullDevice());
    // Connected before the start, so that a failure to launch is heard even if it is reported from
    // within start().
    connect(&fetch, &QProcess::readyReadStandardOutput, this, &HelperDownload::writeArrivedData);
    connect(&fetch, &QProcess::readyReadStandardError, this, &HelperDownload::keepErrorText);
    connect(&fetch, &QProcess::errorOccurred, this, &HelperDownload::fetchFailedToStart);
    connect(&fetch, &QProcess::finished, this, &HelperDownload::fetchEnded);
    // The fetch program gets the same deadline as an argument; this timer ends the download even
    // if the program does not keep to it.
    deadline.start(limits.deadline);
    fetch.start();
}

void HelperDownload::fail(const QString &description)
{
    // Several causes can follow one another, such as a timeout after a write error; only the first
    // is reported.
    if (ended)
        return;
    ended = true;
    deadline.stop();
    stopFetch();
    partial.reset(); // removes the unverified file
    // Queued, so that a caller can still connect after start() has returned, and so that receivers
    // run outside the process's own signals. If this object is deleted first, the call is dropped.
    QMetaObject::invokeMethod(
        this, [this, description] { emit failed(description, source.toString()); },
        Qt::QueuedConnection);
}

// Killed at once, so that nothing more arrives; the event loop reaps it (a wait here could
// run inside the process's own signal).
void HelperDownload::stopFetch()
{
    // Disconnected before the kill, which would otherwise come back as a crash through
    // errorOccurred() and finished().
    fetch.disconnect(this);
    if (fetch.state() != QProcess::NotRunning)
        fetch.kill();
}

// The cap holds on what arrives here, whatever the fetch program does about it.
void HelperDownload::writeArrivedData()
{
    if (ended)
        return;
    const QByteArray data = fetch.readAllStandardOutput();
    // Counted before the data is hashed or written. With a limit of 100 bytes and 60 already
    // received, a chunk of 50 makes 110 and fails without reaching the file; exactly 100 is
    // accepted.
    receivedBytes += data.size();
    if (receivedBytes > limits.maximumBytes)
        return fail(tooLarge(limits.maximumBytes));
    hash.addData(data);
    // A short write is a failure too: the hash covers the data received, so it would not reveal a
    // truncated file.
    if (partial->write(data) != data.size())
        fail(tr("The helper script cannot be written to %1: %2")
                 .arg(partial->fileName(), partial->errorString()));
}

void HelperDownload::keepErrorText()
{
    // Read even when the text is full, so that the process's buffer does not grow. With 1000 bytes
    // kept, at most 24 more are added; at 1024 nothing is.
    const QByteArray text = fetch.readAllStandardError();
    errorText += text.left(longestErrorText - errorText.size());
}

void HelperDownload::fetchFailedToStart(QProcess::ProcessError error)
{
    // Every other error ends the process too, and fetchEnded() tells why.
    if (error != QProcess::FailedToStart)
        return;
    fail(tr("The helper script cannot be downloaded: the download program %1 cannot be "
            "started (%2).")
             .arg(fetchProgram, fetch.errorString()));
}

void HelperDownload::fetchEnded(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (ended)
        return;
    // Collects what is still buffered before the hash is taken. This can itself fail, on the size
    // limit or on a write, hence the second check of `ended`.
    writeArrivedData();
    keepErrorText();
    if (ended)
        return;
    // The exit status comes before the digest, so that a broken transfer is reported by its cause
    // and not as a mismatch.
    if (exitStatus != QProcess::NormalExit || exitCode != FetchStatus::Fetched)
        return fail(fetchProblem(exitCode, exitStatus));
    if (hash.result() != expectedDigest)
        return fail(tr("The downloaded helper script does not match the SHA-256 digest this copy "
                       "of Brindlewick was built with, so it was not installed."));
    if (const QString problem = installVerifiedFile(); !problem.isEmpty())
        return fail(problem);
    // Set before the signal, so that nothing a receiver triggers can still report a failure.
    // Unlike failed(), finished() is emitted directly from within the process's signal, so a
    // receiver should use deleteLater() and not delete this object there.
    ended = true;
    deadline.stop();
    fetch.disconnect(this);
    emit finished();
}

QString HelperDownload::fetchProblem(int exitCode, QProcess::ExitStatus exitStatus) const
{
    // Tested first, because the exit code means nothing after a crash.
    if (exitStatus != QProcess::NormalExit)
        return tr("The download program %1 ended unexpectedly.").arg(fetchProgram);
    if (exitCode == FetchStatus::TooLarge)
        return tooLarge(limits.maximumBytes);
    if (exitCode == FetchStatus::TooSlow)
        return tooSlow(limits.deadline);
    // Other statuses are explained by the first line the program wrote to standard error, or by
    // the bare status number if that line is blank.
    const QString line = QString::fromLocal8Bit(errorText).section(QLatin1Char('\n'), 0, 0);
    if (!line.trimmed().isEmpty())
        return line.trimmed();
    return tr("The download program %1 ended with status %2.").arg(fetchProgram).arg(exitCode);
}

// Returns what went wrong, or an empty text once the file lies executable at the target.
QString HelperDownload::installVerifiedFile()
{
    const QString partialPath = partial->fileName();
    // The order matters: flush() hands Qt's buffer to the system, and fsync() then puts it on disk
    // before the rename, so a power cut should not leave an incomplete script at the target. The
    // mode is set on the temporary file, so the script is already executable when it appears under
    // its final name.
    if (!partial->flush() || ::fsync(partial->handle()) != 0 ||
        !partial->setPermissions(executableMode))
        return tr("The helper script cannot be written to %1: %2")
            .arg(partialPath, partial->errorString());
    partial->close();
    std::error_code error;
    // This replaces an existing file at the target, which QFile::rename() would refuse to do.
    std::filesystem::rename(QFile::encodeName(partialPath).constData(),
                            QFile::encodeName(targetPath).constData(), error);
    if (error)
        return tr("The helper script cannot be moved to %1: %2")
            .arg(targetPath, QString::fromStdString(error.message()));
    // The temporary name no longer exists after the rename, so there is nothing left to remove. On
    // the error paths above, automatic removal stays on and fail() discards the file.
    partial->setAutoRemove(false);
    partial.reset();
    return {};
}
