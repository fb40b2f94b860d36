#pragma once

#include "timemachine/FilesClient.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The settings window's "Files" pane: the folders backed up (the home folder always, and the
// added ones), what is left out with its size, the presets with what each holds, and the
// estimate of the next backup, counted in the background and again after every change.
// Nothing is read from the tool until the pane is first shown.
class FilesPane : public QWidget
{
    Q_OBJECT

public:
    explicit FilesPane(std::unique_ptr<FilesClient> client, QWidget *parent = nullptr);
    ~FilesPane() override;

    // What the buttons, the choosers and a drop do.
    void leaveOut(const QStringList &paths);
    void addFolders(const QStringList &paths);
    void chooseFoldersToLeaveOut();
    void chooseFilesToLeaveOut();
    void chooseFoldersToBackUp();
    void removeSelectedLeftOut();
    void removeSelectedFolders();

    // The latest estimate's bytes, -1 while unknown: what the destination dialog compares
    // free space with.
    qint64 estimatedBytes() const { return lastEstimate.total.bytes; }

signals:
    void estimated(qint64 files, qint64 bytes);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<FilesClient> client;
    bool started = false;
    FilesBackupSet shown;
    FilesEstimate lastEstimate;
    QTimer estimateSoon;

    QGroupBox *backUpBox = nullptr;
    QListWidget *backUpList = nullptr;
    QPushButton *addFolderButton = nullptr;
    QPushButton *removeFolderButton = nullptr;
    QTreeWidget *leaveOutList = nullptr;
    QPushButton *removeLeftOutButton = nullptr;
    QGroupBox *presetBox = nullptr;
    QHash<QString, QCheckBox *> presetBoxes;
    QHash<QString, QLabel *> presetDetails;
    QLabel *estimateLabel = nullptr;
    QProgressBar *estimateProgress = nullptr;
    QLabel *errorLabel = nullptr;
    QPointer<QFileDialog> chooser;

    void build();
    QWidget *buildBackUp();
    QWidget *buildLeaveOut();
    QWidget *buildPresets();
    void showBackupSet(const FilesBackupSet &set);
    void showEstimate(const FilesEstimate &estimate);
    void showProgress(qint64 files, qint64 bytes);
    void showFailure(const QString &message, const QString &detail);
    void showEstimateFailure(const QString &detail);
    void presetToggled(const QString &name, bool on);
    void startEstimate();
    void openChooser(bool folders, bool toBackUp);
    void updateButtons();
};
