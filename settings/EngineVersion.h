#pragma once

#include <QLabel>
#include <QPointer>
#include <QProcess>

// The About pane's engine line: what `tmutil version` reports, asked in the background so
// that opening the window never waits on the tool. It lives as long as its label.
class EngineVersion : public QObject
{
    Q_OBJECT

public:
    // Starts the query; the label shows a placeholder until the answer comes.
    EngineVersion(QLabel *label, const QString &toolPath, int timeoutMilliseconds);

    // The text shown for the tool's output: its lines joined; empty for no usable output.
    static QString engineText(const QByteArray &output);

private:
    void finish();

    QPointer<QLabel> label;
    QProcess process;
};
