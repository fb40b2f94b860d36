#pragma once

#include <QDialog>
#include <functional>
#include <QVariantMap>

class CancellableToolRun;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
struct ToolRunEnd;

// Chooses where the backups go: a local folder (removable disks listed first) or a remote
// repository address, and its password. Applying it runs `tmutil setdestination -p` without
// blocking the window; the password reaches the tool on its standard input only. The dialog
// accepts once the tool has set the destination and shows the tool's own line when it has not.
// Its members live by purpose: DestinationDialogForm.cpp (the widgets and their state),
// DestinationDialogInput.cpp (what the input says and whether it can be applied),
// DestinationDialogRun.cpp (the run of setdestination and what its end means).
class DestinationDialog : public QDialog
{
    Q_OBJECT

public:
    DestinationDialog(const QString &tmutilPath, QWidget *parent = nullptr);

    // Starts from the destination set now, a record of `destinationinfo -X`: its kind and
    // place are filled in, and the dialog says that a new one replaces it.
    void startFrom(const QVariantMap &current);
    // Once accepted: whether the tool made a new repository (rather than opening one).
    bool createdRepository() const { return created; }

    // Why the input cannot be applied as it is; empty when it can.
    QString inputProblem() const;
    // The same, with the field at fault (may be null).
    struct Problem
    {
        QString text;
        QWidget *field = nullptr;
    };
    Problem problem() const;
    // The argument setdestination receives.
    QString target() const;
    bool isRunning() const;

    void reject() override;

    // Asked before a folder destination is stored, with the folder: false keeps the dialog
    // open and stores nothing.
    std::function<bool(const QString &folder)> roomCheck;

private:
    CancellableToolRun *run = nullptr;
    bool created = false;

    QRadioButton *localChoice = nullptr;
    QRadioButton *remoteChoice = nullptr;
    QComboBox *diskList = nullptr;
    QLineEdit *folderField = nullptr;
    QPushButton *chooseFolderButton = nullptr;
    QLineEdit *addressField = nullptr;
    QLabel *replaceNote = nullptr;
    QWidget *formPage = nullptr;
    class DestinationPasswordNote *passwordNote = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *passwordField = nullptr;
    QLabel *confirmLabel = nullptr;
    QLineEdit *confirmField = nullptr;
    QCheckBox *showPassword = nullptr;
    QLabel *messageLabel = nullptr;
    QProgressBar *busyIndicator = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QList<QWidget *> inputs;

    // The constructor's parts, in the order the widgets are made (which is the tab order).
    QWidget *buildFormPage();
    void addLocalRows(QFormLayout *form);
    void addRemoteRows(QFormLayout *form);
    void addPasswordRows(QFormLayout *form);
    void addStatusRows(QVBoxLayout *layout);
    QDialogButtonBox *buildButtons();
    void connectInputs();

    void listRemovableDisks();
    void chooseFolder();
    void updateMode();
    bool targetHoldsRepository() const;
    // A server address with the password typed once: open a repository there, make none.
    bool opensExistingOnly() const;
    void apply();
    void cancelRun();
    void runFinished(const ToolRunEnd &end);
    void runFailedToStart(const QString &why);
    void setBusy(bool busy);
    void showMessage(const QString &text);
    void kindChanged();
    // A new repository: before accepting, say what its password is for and offer to keep it.
    void showPasswordNote(bool inKeyring);
};
