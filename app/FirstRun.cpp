/*
 * Leads the user through the launch with modal alerts, each built on the stack and gone when its
 * method returns. lookForTool() either announces the tool and then start-up, or hands over to the
 * missing-tool alert, whose answer leads to start-up or to the instructions. The ScriptRemind
 * preference links the runs: it decides whether a missing tool is mentioned, one answer here
 * clears it, and offerHelperInstall() sets it again.
 */
#include "app/FirstRun.h"

#include "BuildSettings.h"
#include "app/HelperDownload.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/FirstRunTexts.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "ui_AskScript.h"
#include "ui_Instructions.h"
#include "ui_TimeMachineSystem.h"

#include <QFileInfo>

namespace {

// A fresh accessory view from its interface file; the form keeps pointers to its parts.
template <typename Form> std::unique_ptr<QWidget> loadAccessoryView(Form &form)
{
    // The widget becomes the parent of what setupUi() creates, so the form's pointers are valid
    // only while the returned view lives. Callers keep both in one scope.
    auto view = std::make_unique<QWidget>();
    form.setupUi(view.get());
    return view;
}

} // namespace

// `parts` holds references, so the objects behind them must outlive this one.
FirstRun::FirstRun(const Parts &parts, const QString &toolPath, std::function<QIcon()> icon,
                   bool toolIsStandIn, QObject *parent)
    : QObject(parent), parts(parts), toolPath(toolPath), icon(std::move(icon)),
      toolIsStandIn(toolIsStandIn)
{
}

FirstRun::~FirstRun() = default;

void FirstRun::welcomeOnFirstStart()
{
    if (!parts.preferences.store().boolForKey(PreferenceKey::FirstStart))
        return;
    Ui::TimeMachineSystem form;
    const std::unique_ptr<QWidget> view = loadAccessoryView(form);
    form.engineAndDestination->setText(FirstRunTexts::engineAndDestination());

    AlertSpec welcome;
    welcome.message = tr("Welcome to Brindlewick!");
    welcome.defaultButton = tr("Ok");
    // The alert gets a plain pointer; `view` keeps ownership and has to stay alive until
    // runModal() returns.
    welcome.accessoryView = view.get();
    welcome.icon = icon();
    parts.alert.runModal(welcome);
}

void FirstRun::lookForTool()
{
    // Reset so that a repeated search does not keep an earlier result.
    found = false;
    // exists() follows symbolic links: a dangling link counts as missing.
    if (QFileInfo::exists(toolPath)) {
        parts.log.info(lcApp(), QStringLiteral("Symlink found at: %1").arg(toolPath));
        // toolFound() goes out before startUpDue(): HWAppDelegate marks the tool client on the
        // first and runs initFinalize() on the second, so start-up already knows of the tool.
        markToolFound();
        emit startUpDue();
        return;
    }
    runMissingToolFlow();
}

void FirstRun::markToolFound()
{
    found = true;
    emit toolFound();
}

void FirstRun::runMissingToolFlow()
{
    // With reminders off, start-up goes ahead without the tool: no alert appears and toolFound()
    // is not emitted.
    if (!parts.preferences.store().boolForKey(PreferenceKey::ScriptRemind)) {
        parts.log.info(lcApp(), QStringLiteral("Finalize called"));
        emit startUpDue();
        return;
    }
    parts.log.info(lcApp(), QStringLiteral("Script Remind is ON"));
    parts.log.info(lcApp(), QStringLiteral("No Script found at: %1").arg(toolPath));

    Ui::AskScript form;
    const std::unique_ptr<QWidget> view = loadAccessoryView(form);
    form.toolMissing->setText(FirstRunTexts::toolMissing());
    form.howToInstall->setText(FirstRunTexts::howToInstall());
    form.toolPath->setText(toolPath);
    form.downloadButton->setVisible(FirstRunTexts::offersHelperDownload());

    // A download started from the view belongs to this alert: its end finishes the launch
    // (it quits), and closing the alert first abandons it.
    QPointer<HelperDownload> download;
    // The lambdas below capture these locals by reference. `alertScope` is declared after them and
    // so destroyed first, which cuts the connections before the captured variables go.
    bool downloadEnded = false;
    QObject alertScope;
    connect(form.downloadButton, &QPushButton::clicked, &alertScope, [&] {
        // Clicks arrive while runModal() below is still running. A second one would overwrite
        // `download` and leave the first download without its pointer here.
        form.downloadButton->setEnabled(false);
        form.downloadStatus->setText(tr("Downloading the helper script…"));
        download = startHelperDownload();
        // Connecting after the start is early enough for a refusal: HelperDownload queues
        // failed(), so it arrives only once control is back in the event loop.
        connect(download, &HelperDownload::finished, &alertScope, [&] { downloadEnded = true; });
        connect(download, &HelperDownload::failed, &alertScope, [&] { downloadEnded = true; });
    });

    AlertSpec ask;
    ask.message = tr("Welcome to Brindlewick!");
    ask.defaultButton = tr("Install the Script");
    ask.alternateButton = tr("Skip Installation");
    ask.otherButton = tr("Do not remind me again!");
    ask.accessoryView = view.get();
    ask.icon = icon();
    const int answer = parts.alert.runModal(ask);
    // The pointer is null when no download was started, and deleting null does nothing. Otherwise
    // the destructor kills the fetch program and the partial file is removed.
    if (!downloadEnded)
        delete download;

    // Once a download has ended, the button that closed the alert no longer counts; acting on it
    // could announce start-up while the program is quitting.
    if (found || downloadEnded)
        return;
    switch (answer) {
    case Alert::OtherButton:
        // Later searches then take the early return at the top of this method, until
        // offerHelperInstall() turns the reminder back on.
        parts.preferences.store().setBool(false, PreferenceKey::ScriptRemind);
        emit startUpDue();
        break;
    case Alert::AlternateButton:
        // The preference stays on, so the next launch asks again if the tool is still missing.
        emit startUpDue();
        break;
    case Alert::DefaultButton:
        showInstallationInstructions();
        break;
    }
}

void FirstRun::showInstallationInstructions()
{
    Ui::Instructions form;
    const std::unique_ptr<QWidget> view = loadAccessoryView(form);
    form.steps->setText(FirstRunTexts::installationSteps());
    form.toolPath->setText(toolPath);

    AlertSpec instructions;
    instructions.message = tr("Helper Script Installation Instructions");
    instructions.defaultButton = tr("OK");
    instructions.accessoryView = view.get();
    instructions.icon = icon();
    if (parts.alert.runModal(instructions) != Alert::DefaultButton)
        return;
    // startUpDue() is not emitted on this path: the program quits, and the tool is looked for
    // again in a new run.
    parts.workspace.openUrl(
        QUrl(QStringLiteral(BRINDLEWICK_WEBSITE) + QStringLiteral("/Brindlewick/en/instructions")));
    parts.application.terminate();
}

void FirstRun::offerHelperInstall()
{
    if (toolIsStandIn)
        return;
    AlertSpec restart;
    restart.message = tr("Install the Helper Script");
    restart.defaultButton = tr("OK");
    // Escape and the close button choose this: closing the alert must not quit.
    restart.alternateButton = tr("Cancel");
    restart.informativeText =
        tr("In order to install the Script Brindlewick must be restarted.\n\nTherefore after "
           "clicking the OK Button Brindlewick will quit.\n\nPlease start it again manually after "
           "that and follow the Instructions.\n");
    if (parts.alert.runModal(restart) != Alert::DefaultButton)
        return;
    // Stored only after the user confirms, so Cancel changes nothing. Without it, a user who had
    // switched reminders off would restart and see no offer.
    parts.preferences.store().setBool(true, PreferenceKey::ScriptRemind);
    parts.application.terminate();
}
