#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Alert;
class Clock;
class Preferences;
class QComboBox;
class QLabel;
class SequentialTool;

// How long backups are kept and how often they are checked: the two pop-ups of the Schedule
// pane and the two sentences of the Info pane. A new retention bound goes to the stand-in
// (`setretention`) in the background; Apple's tool keeps its own and shows no pop-up. The
// last check's line is read from the tool's status only while that line is on screen.
class KeepingPanel : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QComboBox *retention = nullptr;
        QComboBox *verifyEvery = nullptr;
        QLabel *retentionLine = nullptr;
        QLabel *verificationLine = nullptr;
    };

    KeepingPanel(Preferences &preferences, Alert &alert, const Clock &clock,
                 const QString &tmutilPath, bool toolIsStandIn,
                 std::function<QString(const QDateTime &)> dateText, const Controls &controls,
                 QObject *parent = nullptr);
    ~KeepingPanel() override;

    // Both pop-ups and the retention sentence show the stored preferences again.
    void showStored();
    // Reads the last check anew when its line is visible; otherwise nothing runs.
    void refreshVerification();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Preferences &preferences;
    Alert &alert;
    const Clock &clock;
    bool toolIsStandIn;
    std::function<QString(const QDateTime &)> dateText;
    Controls controls;
    std::unique_ptr<SequentialTool> tool;
    bool statusAsked = false;

    void retentionChosen();
    void verifyEveryChosen();
    void showVerification(const QVariantMap &lastVerification);
};
