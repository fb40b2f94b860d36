#pragma once

#include <QDialog>

class CancellableToolRun;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ToolRunEnd;

// "Enter Password...": the repository's password was changed elsewhere, so the stored one
// opens it no more. Asks for it once, has `tmutil setpassword` check it against the
// repository and store it (the password on the tool's standard input only), says plainly when
// it is not the one, and accepts once it is stored. The destination is not typed again.
class PasswordEntryDialog : public QDialog
{
    Q_OBJECT

public:
    // destinationId: the destination whose password failed; empty lets the tool choose the
    // one tried last.
    PasswordEntryDialog(const QString &tmutilPath, const QString &destinationId,
                        const QString &destinationName, QWidget *parent = nullptr);
    bool isRunning() const;
    void reject() override;

private:
    QString destinationId;
    QString destinationName;
    CancellableToolRun *run = nullptr;
    QLineEdit *passwordField = nullptr;
    QCheckBox *showPassword = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *applyButton = nullptr;

    void apply();
    void runFinished(const ToolRunEnd &end);
    void runFailedToStart(const QString &why);
    void setBusy(bool busy);
};
