#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// What the backups read, as the Files pane shows and changes it. On Linux the stand-in keeps
// it (added folders, exclusions, presets, an estimate); Apple's tool only keeps exclusions.

struct FilesPreset
{
    QString name;   // as the tool knows it ("caches", "downloads", "machines", "build")
    QString title;  // "Caches and trash"
    QString covers; // what it leaves out, one line
    bool on = false;
};

struct FilesBackupSet
{
    QString home;
    QStringList folders; // added folders
    QStringList leftOut; // exclusions
    QVector<FilesPreset> presets;
};

struct FilesTally
{
    qint64 files = -1;
    qint64 bytes = -1;
    bool known() const { return files >= 0; }
};

struct FilesEstimate
{
    FilesTally total;
    QHash<QString, FilesTally> presets; // by preset name: what it holds, on or off
    QHash<QString, FilesTally> leftOut; // by excluded path
};

class FilesClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool hasFolders() const = 0; // a Back up list (the stand-in only)
    virtual bool hasPresets() const = 0; // presets and an estimate (the stand-in only)

    // Each answers with a signal; changes run one after another in the order asked, and each
    // is followed by a fresh backupSetRead.
    virtual void readBackupSet() = 0;
    virtual void addLeftOut(const QStringList &paths) = 0;
    virtual void removeLeftOut(const QStringList &paths) = 0;
    virtual void addFolders(const QStringList &paths) = 0;
    virtual void removeFolders(const QStringList &paths) = 0;
    virtual void setPreset(const QString &name, bool on) = 0;
    // A new estimate ends one still running.
    virtual void estimate() = 0;
    virtual void cancel() = 0;

signals:
    void backupSetRead(const FilesBackupSet &set);
    void estimateProgress(qint64 files, qint64 bytes);
    void estimateReady(const FilesEstimate &estimate);
    // A change or a read failed; `detail` is the tool's own line(s).
    void failed(const QString &message, const QString &detail);
    void estimateFailed(const QString &detail);
};

// The client for the tool at `tmutilPath`: the stand-in's commands, or Apple's.
std::unique_ptr<FilesClient> makeStandInFilesClient(const QString &tmutilPath);
// Apple's tool has no list of exclusions: the ones made through the app are remembered under
// the key FilesLeftOutPaths and checked with `tmutil isexcluded`.
class UserDefaults;
std::unique_ptr<FilesClient> makeAppleFilesClient(const QString &tmutilPath,
                                                  UserDefaults &defaults);
