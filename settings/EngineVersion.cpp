/*
 * Runs the tool's version command in the background and puts its answer in a label. The
 * constructor starts the process, and its end, its failure to start or the kill after the timeout
 * all lead to finish, which writes the text or "unknown".
 */
#include "settings/EngineVersion.h"

#include <QTimer>

namespace {
// Enough for any tool answer worth showing; more is not read.
constexpr qint64 mostOutputBytes = 4096;
} // namespace

EngineVersion::EngineVersion(QLabel *label, const QString &toolPath, int timeoutMilliseconds)
    : QObject(label), label(label)
{
    label->setText(tr("Backup engine: …"));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    connect(&process, &QProcess::finished, this, &EngineVersion::finish);
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish();
    });
    QTimer::singleShot(timeoutMilliseconds, this, [this] {
        // The kill makes the process end abnormally, so finish shows "unknown".
        if (process.state() != QProcess::NotRunning)
            process.kill();
    });
    process.start(toolPath, {QStringLiteral("version")});
}

EngineVersion::~EngineVersion()
{
    // The label is the parent and may already be partly destroyed; ending the process must not
    // call finish on it.
    process.disconnect(this);
}

QString EngineVersion::engineText(const QByteArray &output)
{
    // Blank lines go and white space is collapsed: "a  1\n\nb 2\n" becomes "a 1, b 2".
    QStringList lines;
    for (const QString &line : QString::fromUtf8(output.left(mostOutputBytes)).split(u'\n')) {
        const QString shown = line.simplified();
        if (!shown.isEmpty())
            lines.append(shown);
    }
    return lines.join(QStringLiteral(", "));
}

void EngineVersion::finish()
{
    const bool answered = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QString text = answered ? engineText(process.readAllStandardOutput()) : QString();
    // A failed start leaves no output, so it too ends as "unknown".
    label->setText(text.isEmpty() ? tr("Backup engine: unknown")
                                  : tr("Backup engine: %1").arg(text));
}
