/*
 * Shows the delegate's own alerts for the welcome, the missing script and the helper installation.
 * The missing-script flow ends in initFinalize(), in the instructions, which can quit the program,
 * or in the end of a download. ScriptRemind carries the user's choice from one run to the next.
 * The welcome and missing-script views are kept in members after their alerts close, while the
 * forms that fill them are local.
 */
#include "BuildSettings.h"
#include "app/HWAppDelegate.h"
#include "app/HelperDownload.h"
#include "app/HelperInstall.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/FirstRunTexts.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "ui_AskScript.h"
#include "ui_Instructions.h"
#include "ui_TimeMachineSystem.h"

namespace {

// A fresh accessory view from its interface file; the form keeps pointers to its parts.
template <typename Form> std::unique_ptr<QWidget> loadAccessoryView(Form &form)
{
    // setupUi() makes the parts children of this widget, so the form's pointers die with it.
    auto view = std::make_unique<QWidget>();
    form.setupUi(view.get());
    return view;
}

} // namespace

void HWAppDelegate::showWelcomeAlert()
{
    Ui::TimeMachineSystem form;
    // The member owns the view, so it outlives this method and is replaced on the next call. The
    // local form is needed only to fill in the text.
    TimeMachineSystemView = loadAccessoryView(form);
    form.engineAndDestination->setText(FirstRunTexts::engineAndDestination());

    AlertSpec welcome;
    welcome.message = QStringLiteral("Welcome to Brindlewick!");
    welcome.defaultButton = QStringLiteral("Ok");
    welcome.accessoryView = TimeMachineSystemView.get();
    welcome.icon = applicationIconImage();
    platform.alert.runModal(welcome);
}

void HWAppDelegate::runMissingScriptFlow()
{
    // With reminders off, the launch is finished without the script and without an alert.
    if (!platform.defaults.boolForKey(PreferenceKey::ScriptRemind)) {
        platform.log.info(lcApp(), QStringLiteral("Finalize called"));
        initFinalize();
        return;
    }
    platform.log.info(lcApp(), QStringLiteral("Script Remind is ON"));
    platform.log.info(lcApp(),
                      QStringLiteral("No Script found at: %1").arg(scriptURL.toLocalFile()));

    Ui::AskScript form;
    AskScriptView = loadAccessoryView(form);
    form.toolMissing->setText(FirstRunTexts::toolMissing());
    form.howToInstall->setText(FirstRunTexts::howToInstall());
    form.toolPath->setText(scriptURL.toLocalFile());
    form.downloadButton->setVisible(FirstRunTexts::offersHelperDownload());

    // A download started from the view belongs to this alert: its end finishes the launch
    // (it quits), and closing the alert first abandons it.
    QPointer<HelperDownload> download;
    // The lambdas refer to these locals. `alertScope` comes last, so it is destroyed first and its
    // connections end before the variables they write to.
    bool downloadEnded = false;
    QObject alertScope;
    connect(form.downloadButton, &QPushButton::clicked, &alertScope, [&] {
        // The alert's event loop keeps delivering clicks, and a second download would replace the
        // pointer to the first.
        form.downloadButton->setEnabled(false);
        form.downloadStatus->setText(tr("Downloading the helper script…"));
        download = startHelperDownload(*this);
        // These connections still catch a download refused at its start, because HelperDownload
        // delivers failed() through the event loop and not from inside the call.
        connect(download, &HelperDownload::finished, &alertScope, [&] { downloadEnded = true; });
        connect(download, &HelperDownload::failed, &alertScope, [&] { downloadEnded = true; });
    });

    AlertSpec ask;
    ask.message = QStringLiteral("Welcome to Brindlewick!");
    ask.defaultButton = QStringLiteral("Install the Script");
    ask.alternateButton = QStringLiteral("Skip Installation");
    ask.otherButton = QStringLiteral("Do not remind me again!");
    ask.accessoryView = AskScriptView.get();
    ask.icon = applicationIconImage();
    const int answer = platform.alert.runModal(ask);
    // `download` is null if the button was never clicked, which makes this a no-op. A running
    // download is stopped by its destructor.
    if (!downloadEnded)
        delete download;

    // In either case the alert's answer is out of date: going on could finalize the launch a
    // second time or show instructions that are no longer needed.
    if (FoundScript || downloadEnded)
        return;
    switch (answer) {
    case Alert::OtherButton:
        // Stored before finalizing; the next run then skips the alert by the check at the top.
        platform.defaults.setBool(false, PreferenceKey::ScriptRemind);
        initFinalize();
        break;
    case Alert::AlternateButton:
        // ScriptRemind is untouched, so skipping holds for this run only.
        initFinalize();
        break;
    case Alert::DefaultButton:
        showInstallationInstructions();
        break;
    }
}

void HWAppDelegate::showInstallationInstructions()
{
    Ui::Instructions form;
    // The alert only borrows the view: the field is a weak reference.
    const std::unique_ptr<QWidget> view = loadAccessoryView(form);
    // `view` stays the owner and must live until runModal() below has returned.
    InstructionView = view.get();
    form.steps->setText(FirstRunTexts::installationSteps());
    form.toolPath->setText(scriptURL.toLocalFile());

    AlertSpec instructions;
    instructions.message = QStringLiteral("Helper Script Installation Instructions");
    instructions.defaultButton = QStringLiteral("OK");
    instructions.accessoryView = InstructionView;
    instructions.icon = applicationIconImage();
    if (platform.alert.runModal(instructions) != Alert::DefaultButton)
        return;
    // The page is opened first, as terminate() ends this run; initFinalize() is not called on this
    // path.
    platform.workspace.openUrl(
        QUrl(QStringLiteral(BRINDLEWICK_WEBSITE) + QStringLiteral("/Brindlewick/en/instructions")));
    platform.application.terminate();
}

void HWAppDelegate::onInstallHelperClicked()
{
    // Without this, a user who chose not to be reminded would restart and get no offer to install.
    platform.defaults.setBool(true, PreferenceKey::ScriptRemind);

    AlertSpec restart;
    restart.message = QStringLiteral("Install the Helper Script");
    restart.defaultButton = QStringLiteral("OK");
    restart.informativeText = QStringLiteral(
        "In order to install the Script Brindlewick must be restarted.\n\nTherefore after "
        "clicking the OK Button Brindlewick will quit.\n\nPlease start it again manually after "
        "that and follow the Instructions.\n");
    // The answer is not read: however this one-button alert is closed, the program quits.
    platform.alert.runModal(restart);
    platform.application.terminate();
}
