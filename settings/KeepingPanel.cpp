/*
 * Ties two pop-ups and two sentences to the stored preferences and the tool. A chosen retention
 * bound is stored and shown at once, then sent to the tool, and put back if the tool refuses it.
 * The check interval is only stored. The verification sentence is read from the tool's status when
 * its label appears or the interval changes, with one query under way at most.
 */
#include "settings/KeepingPanel.h"

#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "settings/KeepingTexts.h"
#include "settings/PopUpEntries.h"
#include "timemachine/PropertyList.h"
#include "timemachine/SequentialTool.h"

#include "BuildSettings.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>

namespace {

// The stored words of the bound, in the pop-up's order; the tags are their indexes.
const QStringList retentionWords = {QStringLiteral("unlimited"), QStringLiteral("1y"),
                                    QStringLiteral("6m"), QStringLiteral("3m")};

// Hides or shows a form field together with its label, which would otherwise be left standing
// alone. labelForField() gives null for a form that does not hold the field, so searching several
// forms does no harm. The field must already have a parent widget.
void setRowVisible(QWidget *field, bool visible)
{
    if (!field)
        return;
    field->setVisible(visible);
    // The form may be nested in the page's own layout.
    for (QFormLayout *form : field->parentWidget()->findChildren<QFormLayout *>())
        if (QWidget *label = form->labelForField(field))
            label->setVisible(visible);
}

QString everyDaysTitle(qint64 days)
{
    if (days == 0)
        return KeepingPanel::tr("Off");
    return days == 1 ? KeepingPanel::tr("Every day") : KeepingPanel::tr("Every %1 days").arg(days);
}

} // namespace

// Preferences, alert and clock are kept as references and must outlive the panel.
KeepingPanel::KeepingPanel(Preferences &preferences, Alert &alert, const Clock &clock,
                           const QString &tmutilPath, bool toolIsStandIn,
                           std::function<QString(const QDateTime &)> dateText,
                           const Controls &controls, QObject *parent)
    : QObject(parent), preferences(preferences), alert(alert), clock(clock),
      toolIsStandIn(toolIsStandIn), dateText(std::move(dateText)), controls(controls),
      tool(std::make_unique<SequentialTool>(tmutilPath,
                                            std::chrono::seconds(BRINDLEWICK_TOOL_TIMEOUT)))
{
    if (QComboBox *list = controls.retention) {
        const QStringList titles = {tr("Until the disk is full"), tr("1 year"), tr("6 months"),
                                    tr("3 months")};
        // The tag is an index into `retentionWords`, so titles and words must stay in the same
        // order: index 2 is "6 months" here and "6m" there.
        for (int index = 0; index < titles.size(); ++index)
            appendEntry(list, titles[index], index);
        setRowVisible(list, toolIsStandIn);
        // `activated` is sent only for the user's choice, so setting the pop-up from code does not
        // lead back to the handler.
        connect(list, &QComboBox::activated, this, &KeepingPanel::retentionChosen);
    }
    if (QComboBox *list = controls.verifyEvery) {
        for (const qint64 days : {0, 1, 7, 14, 30})
            appendEntry(list, everyDaysTitle(days), days);
        connect(list, &QComboBox::activated, this, &KeepingPanel::verifyEveryChosen);
    }
    if (controls.verificationLine) {
        // Gives the label a text before any status has been read. The parameter was moved into the
        // member above, hence `this->dateText`.
        controls.verificationLine->setText(verificationLine({}, preferences.verifyEveryDays(),
                                                            clock.now().date(), this->dateText));
        controls.verificationLine->installEventFilter(this);
    }
    showStored();
}

KeepingPanel::~KeepingPanel() = default;

// Returns false so that the label still gets its event.
bool KeepingPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The line comes on screen (its pane chosen, the window opened): read what it says.
    if (watched == controls.verificationLine && event->type() == QEvent::Show)
        refreshVerification();
    return false;
}

void KeepingPanel::showStored()
{
    // A hand-edited value the tool would not take reads as its default, the way the tool
    // treats it.
    const qint64 retention = qMax<qint64>(0, retentionWords.indexOf(preferences.retentionLimit()));
    selectTag(controls.retention, retention);
    if (controls.retentionLine)
        controls.retentionLine->setText(
            retentionSentence(toolIsStandIn ? retentionWords[retention] : QString()));
    // A stored interval outside the fixed choices, say 10, gets its own entry "Every 10 days",
    // added once. A negative one is shown as "Off".
    const qint64 days = preferences.verifyEveryDays();
    if (controls.verifyEvery && controls.verifyEvery->findData(QVariant::fromValue(days)) < 0 &&
        days > 0)
        appendEntry(controls.verifyEvery, everyDaysTitle(days), days);
    selectTag(controls.verifyEvery, qMax<qint64>(0, days));
}

void KeepingPanel::retentionChosen()
{
    const std::optional<qint64> tag = selectedTag(controls.retention);
    // Guards the index into `retentionWords` below.
    if (!tag || *tag < 0 || *tag >= retentionWords.size())
        return;
    const QString previous = preferences.retentionLimit();
    const QString chosen = retentionWords[*tag];
    // `activated` also comes when the current entry is picked again; the tool need not run for
    // that.
    if (chosen == previous)
        return;
    preferences.setRetentionLimit(chosen);
    showStored();
    // The old bound is captured by value, as the answer comes after this method has returned.
    tool->run({QStringLiteral("setretention"), chosen},
              [this, previous](const SequentialTool::Answer &answer) {
                  if (answer.ok())
                      return;
                  // The tool keeps what it had: so does the preference, and the pop-up says so.
                  preferences.setRetentionLimit(previous);
                  showStored();
                  AlertSpec notice;
                  notice.message = tr("How long backups are kept could not be changed");
                  notice.informativeText = answer.detail();
                  notice.defaultButton = tr("OK");
                  alert.runModal(notice);
              });
}

// No command goes to the tool, but the sentence depends on the interval and so is refreshed.
void KeepingPanel::verifyEveryChosen()
{
    if (const std::optional<qint64> days = selectedTag(controls.verifyEvery)) {
        preferences.setVerifyEveryDays(*days);
        refreshVerification();
    }
}

void KeepingPanel::refreshVerification()
{
    QLabel *line = controls.verificationLine;
    // While a query runs, further requests are dropped. Nothing is lost for the interval, since
    // showVerification() reads it when the answer arrives.
    if (!line || !line->isVisible() || statusAsked)
        return;
    statusAsked = true;
    tool->run({QStringLiteral("status"), QStringLiteral("-X")},
              [this](const SequentialTool::Answer &answer) {
                  // Cleared before the result is checked, or one failed query would block all
                  // later ones.
                  statusAsked = false;
                  if (!answer.ok())
                      return; // the line keeps what it said
                  const std::optional<QVariantMap> document =
                      parsePropertyListDictionary(answer.out);
                  // An answer without this key gives an empty map, the same as the constructor
                  // passes.
                  if (document)
                      showVerification(document->value(QStringLiteral("LastVerification")).toMap());
              });
}

void KeepingPanel::showVerification(const QVariantMap &lastVerification)
{
    if (controls.verificationLine)
        controls.verificationLine->setText(
            verificationLine(lastVerification, preferences.verifyEveryDays(),
                             clock.now().toLocalTime().date(), dateText));
}
