#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Alert;
class Application;
class HelperDownload;
class Log;
class Preferences;
class Workspace;

// The first-run flow: the welcome on the very first start, the search for the tool, and,
// when it is missing, the offer to install it (instructions, or the helper download). It
// says when the tool is there and when the launch may go on to start up; every other way
// out of the flow quits the program.
class FirstRun : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        Alert &alert;
        Application &application;
        Workspace &workspace;
        Preferences &preferences; // its defaults registered
        Log &log;
    };
    // toolPath: where the tool is looked for and the helper installed. The icon is asked
    // for only when an alert shows it.
    FirstRun(const Parts &parts, const QString &toolPath, std::function<QIcon()> icon,
             bool toolIsStandIn, QObject *parent = nullptr);
    ~FirstRun() override;

    // The welcome alert, on the first start only.
    void welcomeOnFirstStart();
    // Emits toolFound() and startUpDue() when the tool is there; otherwise runs the
    // missing-tool flow, which ends in startUpDue() or in quitting.
    void lookForTool();

    // The About pane's "Install Helper Script...": the next start offers the tool again,
    // and the program quits, once the user confirms. Nothing where the tool is the bundled
    // stand-in, which comes with the program (the pane does not offer it there).
    void offerHelperInstall();

    // The end of a helper download: installed (or not, if nothing arrived) or failed. Either
    // way the program quits.
    void onDownloadFinished();
    void onDownloadFailed(const QString &localizedDescription, const QString &failingUrl);

signals:
    void toolFound();
    // The launch may go on to start up.
    void startUpDue();

private:
    void runMissingToolFlow();
    void showInstallationInstructions();
    HelperDownload *startHelperDownload();
    void markToolFound();

    Parts parts;
    QString toolPath;
    std::function<QIcon()> icon;
    bool toolIsStandIn;
    bool found = false;
};
