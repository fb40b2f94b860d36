#pragma once

#include <QLabel>
#include <QProcess>

// The About pane's engine line: what `tmutil version` reports, asked in the background so
// that opening the window never waits on the tool. It lives as long as its label.
class EngineVersion : public QObject
{
    Q_OBJECT

public:
    // Starts the query; the label shows a placeholder until the answer comes.
    EngineVersion(QLabel *label, const QString &toolPath, int timeoutMilliseconds);
    // The label is going: a tool still running is ended without touching it.
    ~EngineVersion() override;

    // The text shown for the tool's output: its lines joined; empty for no usable output.
    static QString engineText(const QByteArray &output);

private:
    void finish();

    QLabel *label; // the parent: this never outlives it
    QProcess process;
};
