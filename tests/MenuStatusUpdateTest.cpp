/*
 * Checks what a status of the backup tool does to the status menu: its image, its start/cancel
 * command and its five information lines. The first test runs a table of single updates, each over
 * a new StatusMenuHarness whose lines hold a marker text. The tests after it feed several updates
 * to one menu, because what a line shows can depend on the updates before. Settings, next-backup
 * text and destinations have to be set before the update that is meant to show them.
 */
#include "tests/support/StatusMenuHarness.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// What an update must leave in one line; an empty optional means "as it was before".
struct LineAfter
{
    // Text and visibility are judged separately, since an update may change one and leave the
    // other.
    std::optional<QString> title;
    std::optional<bool> visible;
};

const LineAfter unchanged{};
// Hiding a line must leave its text alone: with no title given, the old text is still expected.
const LineAfter hidden{std::nullopt, false};
// Says nothing about visibility, so the line must stay shown or hidden as it was. Used for the
// first line, which an update rewords without showing or hiding it.
LineAfter titled(const QString &title)
{
    return {title, std::nullopt};
}
// Sets both, so the line must appear even if it was hidden before.
LineAfter shown(const QString &title)
{
    return {title, true};
}

// One row of the table: the first fields are what the menu is given, the fields from image on are
// what it must show afterwards.
struct UpdateCase
{
    const char *name;
    // When false the menu is handed no record at all, and status is not used.
    bool toolFound;
    QByteArray status;
    QString nextBackup;
    QDateTime lastBackup; // invalid: never backed up
    QString image;
    QString command;
    bool enabled;
    std::array<LineAfter, 5> lines;
};

// Uses the program's own formatter, so the table does not depend on how sizes are worded.
QString bytes(qint64 count)
{
    return ByteFormatter().stringFromByteCount(count);
}

const QString cancel = QStringLiteral("Cancel currently running Backup");
// Handed to the menu as finished text; the menu shows it as it is and does not work out the time.
const QString next = QStringLiteral("Next Backup: today 11:00");
// The harness's clock starts at 2026-06-15 10:00.
const QDateTime yesterday(QDate(2026, 6, 14), QTime(9, 30));
QString formattedYesterday()
{
    // The formatter is built over a clock, so this one is set to the harness's start time to give
    // the same text as the menu.
    const VirtualClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    return DateFormatter(clock).stringFromDate(yesterday);
}

// Rows of the table stay one case each.
// clang-format off
std::vector<UpdateCase> updateCases()
{
    // The dash stands in when no last backup is stored, with or without a tool.
    const QString neverBackedUp = QStringLiteral("Last Backup initiated: -");
    // 7 of 20 files and 900 of 5000 bytes, with the helper's own estimate, which the menu shows as
    // 120 seconds. While copying, both numbers of each pair appear; when finishing, the totals 20
    // and 5000 do, even though the counts still say 7 and 900.
    const QByteArray fullProgress = progress(7, 20, 900, 5000);
    // Percentages are fractions, cut and not rounded: 0.4567 gives 45 % and 0.999 gives 99 %.
    // Values outside the range are held to it, so 150 gives 100 % and -0.5 gives 0 %. Numbers sent
    // as text count too, while "nan" gives 0 %. Exactly -1 is different: it means no news, so the
    // progress line keeps what it had. For the time remaining, -1 hides the line when this backup
    // has had no estimate, but a missing value shows 0 seconds.
    return {
        {"NoTool", false, {}, next, {}, "TMRotatingArrow", "Create Backup now", false,
         {titled("-"), shown(neverBackedUp), shown(next), hidden, hidden}},
        {"IdleWithNextBackup", true, idle, next, {}, "TMRotatingArrow", "Create Backup now", true,
         {titled("No Backup running"), shown(neverBackedUp), shown(next), hidden, hidden}},
        {"IdleAfterABackupWithoutNextBackup", true, idle, {}, yesterday, "TMRotatingArrow",
         "Create Backup now", true,
         {titled("No Backup running"),
          shown("Last Backup initiated: " + formattedYesterday()),
          hidden, hidden, hidden}},
        {"Starting", true, running(phase("Starting")), next, {}, "TMBackingUp", cancel, true,
         {titled("Starting Backup ..."), unchanged, unchanged, unchanged, unchanged}},
        {"CopyingWithProgress", true, running(phase("Copying") + percent("<real>0.4567</real>") +
                                              fullProgress),
         {}, {}, "TMBackingUp", cancel, true,
         {titled("Copying Data ..."), shown("Progress: 45 %"), shown("Files Copied: 7 of 20"),
          shown("Data Copied: " + bytes(900) + " of " + bytes(5000)),
          shown("Time Remaining: 120 Seconds")}},
        {"CopyingTruncatesAndHasNoProgress", true,
         running(phase("Copying") + percent("<real>0.999</real>")), {}, {}, "TMBackingUp",
         cancel, true,
         {titled("Copying Data ..."), shown("Progress: 99 %"), hidden, hidden, hidden}},
        {"CopyingWithoutPercent", true, running(phase("Copying")), {}, {}, "TMBackingUp", cancel,
         true, {titled("Copying Data ..."), shown("Progress: 0 %"), hidden, hidden, hidden}},
        {"CopyingPercentAsText", true,
         running(phase("Copying") + percent("<string>0.5</string>")), {}, {}, "TMBackingUp",
         cancel, true,
         {titled("Copying Data ..."), shown("Progress: 50 %"), hidden, hidden, hidden}},
        {"CopyingPercentNotANumber", true,
         running(phase("Copying") + percent("<string>nan</string>")), {}, {}, "TMBackingUp",
         cancel, true,
         {titled("Copying Data ..."), shown("Progress: 0 %"), hidden, hidden, hidden}},
        {"CopyingWithoutNews", true,
         running(phase("Copying") + percent("<integer>-1</integer>") +
                 progress(7, 20, 900, 5000, "<integer>-1</integer>")),
         {}, {}, "TMBackingUp", cancel, true,
         {titled("Copying Data ..."), unchanged, shown("Files Copied: 7 of 20"),
          // No estimate yet for this backup: no line rather than an empty or an earlier one.
          shown("Data Copied: " + bytes(900) + " of " + bytes(5000)), hidden}},
        {"CopyingWithoutEstimate", true,
         running(phase("Copying") + percent("<real>0.1</real>") + progress(7, 20, 900, 5000, {})),
         {}, {}, "TMBackingUp", cancel, true,
         {titled("Copying Data ..."), shown("Progress: 10 %"), shown("Files Copied: 7 of 20"),
          shown("Data Copied: " + bytes(900) + " of " + bytes(5000)),
          shown("Time Remaining: 0 Seconds")}},
        {"Finishing", true, running(phase("Finishing") + percent("<real>1</real>") + fullProgress),
         {}, {}, "TMBackingUp", cancel, true,
         {titled("Finishing ..."), shown("Files Copied: 20"),
          shown("Data Copied: " + bytes(5000)), hidden, hidden}},
        {"ThinningWithoutProgress", true, running(phase("ThinningPostBackup")), {}, {},
         "TMBackingUp", cancel, true,
         {titled("Cleaning Up ..."), shown("Files Copied: 0"), shown("Data Copied: " + bytes(0)),
          hidden, hidden}},
        {"Mounting", true, running(phase("MountingBackupVol")), {}, {}, "TMBackingUp", cancel, true,
         {titled("Mounting Backup Volume ..."), hidden, hidden, hidden, hidden}},
        {"CopyingNestedPercent", true, currentCopying(7, 900, "<real>0.25</real>"), {}, {},
         "TMBackingUp", cancel, true,
         {titled("Copying Data ..."), shown("Progress: 25 %"), shown("Files Copied: 7 of 1000"),
          shown("Data Copied: " + bytes(900) + " of " + bytes(100000)),
          shown("Time Remaining: 120 Seconds")}},
        {"CopyingNestedPercentAsText", true, currentCopying(7, 900, "<string>0.75</string>"), {},
         {}, "TMBackingUp", cancel, true,
         {titled("Copying Data ..."), shown("Progress: 75 %"), shown("Files Copied: 7 of 1000"),
          shown("Data Copied: " + bytes(900) + " of " + bytes(100000)),
          shown("Time Remaining: 120 Seconds")}},
        {"CopyingPercentAboveTheRange", true,
         running(phase("Copying") + percent("<integer>150</integer>")), {}, {}, "TMBackingUp",
         cancel, true,
         {titled("Copying Data ..."), shown("Progress: 100 %"), hidden, hidden, hidden}},
        {"CopyingPercentBelowTheRange", true,
         running(phase("Copying") + percent("<real>-0.5</real>")), {}, {}, "TMBackingUp",
         cancel, true,
         {titled("Copying Data ..."), shown("Progress: 0 %"), hidden, hidden, hidden}},
        {"UnknownPhaseAfterAnotherState", true,
         running(phase("HealthCheck") + percent("<real>0.5</real>")), {}, {}, "TMBackingUp",
         cancel, true, {titled("Health Check ..."), hidden, hidden, hidden, hidden}},
        {"NoPhaseAfterAnotherState", true, running(), {}, {}, "TMBackingUp", cancel, true,
         {titled("Backup under way ..."), hidden, hidden, hidden, hidden}},
        {"Stopping", true, running("<key>Stopping</key><integer>1</integer>"), next, {},
         "TMBackingUp", "Backup stopping...", false,
         {titled("Backup stopping..."), hidden, hidden, hidden, hidden}},
    };
}
// clang-format on

// Every case runs once over lines that were shown and once over lines that were hidden, so
// that "unchanged" is told apart from "set to the same thing".
TEST(MenuStatusUpdate, EachStatusSetsItsRowOfTheMenu)
{
    for (const UpdateCase &row : updateCases()) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (before ? " over shown lines" : " over hidden"));
            StatusMenuHarness menu;
            // The line is stored first and appears with the update below; an empty text hides it.
            menu.statusMenu.setNextBackupLine(row.nextBackup);
            if (row.lastBackup.isValid())
                menu.test.defaults->setDate(row.lastBackup, PreferenceKey::LastBackup);
            // The marker text and the opposite enabled state make sure that the update itself sets
            // both; a command left alone would fail the checks.
            menu.command().setText(QStringLiteral("before"));
            menu.command().setEnabled(!row.enabled);
            for (QAction *line : menu.lines()) {
                line->setText(QStringLiteral("before"));
                line->setVisible(before);
            }

            // An empty optional stands for a tool that was not found, which differs from a record
            // that says no backup is running.
            menu.hand(row.toolFound ? std::optional(statusRecord(row.status)) : std::nullopt);

            EXPECT_TRUE(menu.showsImage(row.image));
            EXPECT_EQ(menu.command().text(), row.command);
            EXPECT_EQ(menu.command().isEnabled(), row.enabled);
            for (size_t i = 0; i < row.lines.size(); ++i) {
                // The information lines start at the second place of the menu, hence the offset of
                // two.
                SCOPED_TRACE("line " + std::to_string(i + 2));
                // A case that names no title expects the marker text, which proves that the update
                // did not write to the line.
                EXPECT_EQ(menu.lines()[i]->text(), row.lines[i].title.value_or("before"));
                EXPECT_EQ(menu.lines()[i]->isVisible(), row.lines[i].visible.value_or(before));
            }
        }
    }
}

// Readings that carry no news leave what earlier updates showed.
TEST(MenuStatusUpdate, LinesPersistFromOneUpdateToTheNext)
{
    StatusMenuHarness menu;
    menu.statusMenu.setNextBackupLine(next);
    // Replaces the text of a hidden line with a marker, because hidden lines keep old text that
    // would blur the comparison.
    const auto texts = [&menu] {
        QStringList shownTexts;
        for (QAction *line : menu.lines())
            shownTexts.append(line->isVisible() ? line->text() : QStringLiteral("(hidden)"));
        return shownTexts;
    };

    menu.update(idle);
    // Starting changes the first line alone, so the last and next backup lines of the idle menu
    // are still there.
    menu.update(running(phase("Starting")));
    EXPECT_EQ(texts(), QStringList({"Starting Backup ...", "Last Backup initiated: -", next,
                                    "(hidden)", "(hidden)"}));

    menu.update(
        running(phase("Copying") + percent("<real>0.3</real>") + progress(7, 20, 900, 5000)));
    // Progress and estimate are both -1 here, so 30 % and 120 seconds stay from the update before,
    // while the counts move on from 7 to 9 files and from 900 to 1200 bytes.
    menu.update(running(phase("Copying") + percent("<real>-1</real>") +
                        progress(9, 20, 1200, 5000, "<integer>-1</integer>")));
    EXPECT_EQ(texts(), QStringList({"Copying Data ...", "Progress: 30 %", "Files Copied: 9 of 20",
                                    "Data Copied: " + bytes(1200) + " of " + bytes(5000),
                                    "Time Remaining: 120 Seconds"}));

    // Going idle brings back the two backup lines in place of the progress and hides the last two
    // lines.
    menu.update(idle);
    EXPECT_EQ(texts(), QStringList({"No Backup running", "Last Backup initiated: -", next,
                                    "(hidden)", "(hidden)"}));
    EXPECT_TRUE(menu.showsImage("TMRotatingArrow"));

    // The next backup's estimate is this backup's own, never the one before.
    menu.update(running(phase("Copying") + percent("<real>0.1</real>") +
                        progress(1, 20, 10, 5000, "<integer>-1</integer>")));
    // The 120 seconds of the backup before must not return. The idle update in between ended that
    // backup, so -1 now finds no estimate to keep.
    EXPECT_FALSE(menu.lines()[4]->isVisible());
}

// A phase without words of its own says that a backup is under way; the lines a running
// backup showed stay, those of the idle state go.
TEST(MenuStatusUpdate, PhasesWithoutTheirOwnLinesSayABackupIsUnderWay)
{
    // Words are split where a capital starts a new one, and a run of capitals stays together up to
    // its last letter: "OldAPFSSnapshots" gives "Old APFS Snapshots". The escaped ampersand is
    // dropped, since Qt menus would take it for a shortcut mark, and the underscore becomes a
    // space. An empty name, one without letters, and sixty letters in a row fall back to the
    // general text.
    const std::vector<std::pair<QByteArray, QString>> phases = {
        {"FindingChanges", "Finding Changes ..."},
        {"ThinningPreBackup", "Thinning Pre Backup ..."},
        {"Preparing", "Preparing ..."},
        {"DeletingOldAPFSSnapshots", "Deleting Old APFS Snapshots ..."},
        {"&amp;Quit_now", "Quit now ..."},
        {"", "Backup under way ..."},
        {"???", "Backup under way ..."},
        {QByteArray(60, 'a'), "Backup under way ..."},
    };
    for (const auto &[name, line2] : phases) {
        SCOPED_TRACE(name.toStdString());
        StatusMenuHarness menu;
        menu.statusMenu.setNextBackupLine(next);
        // The idle update shows the last and next backup lines first, so that the phase has
        // something to clear away.
        menu.update(idle);
        menu.update(running(phase(name)));
        EXPECT_EQ(menu.lines()[0]->text(), line2);
        // Starts at index 1 because the first line always carries the phase.
        for (size_t i = 1; i < menu.lines().size(); ++i)
            EXPECT_FALSE(menu.lines()[i]->isVisible()) << "line " << i + 2;

        // This time the phase follows copying, whose four lines belong to the running backup and
        // have to stay, with 30 % unchanged.
        menu.update(
            running(phase("Copying") + percent("<real>0.3</real>") + progress(7, 20, 900, 5000)));
        menu.update(running(phase(name)));
        EXPECT_EQ(menu.lines()[0]->text(), line2);
        EXPECT_EQ(menu.lines()[1]->text(), "Progress: 30 %");
        for (size_t i = 1; i < menu.lines().size(); ++i)
            EXPECT_TRUE(menu.lines()[i]->isVisible()) << "line " << i + 2;
        // A repeat of the same phase must not clear the lines either: the second update follows a
        // phase of this kind and not copying.
        menu.update(running(phase(name)));
        EXPECT_TRUE(menu.lines()[4]->isVisible());
    }
}

// The next-backup line: a wait that holds the backup back takes its place, and no backup is
// promised while the tool names no destination.
TEST(MenuStatusUpdate, TheNextBackupLineTellsWhatHoldsItBack)
{
    const QString away = QStringLiteral("Next Backup: waiting for BackupDisk");
    struct Case
    {
        const char *name;
        // No value means that the tool has not told its destinations; an empty list means that it
        // named none. Only the empty list hides the line.
        std::optional<QVariantList> destinations;
        QString waiting;
        // In the last case a wait is set as well, so the missing destination has to win over it.
        QString shown; // empty: the line is hidden
    } cases[] = {
        {"no wait", std::nullopt, {}, next},
        {"disk away", std::nullopt, away, away},
        {"no destination", QVariantList{}, away, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StatusMenuHarness menu;
        menu.destinations = c.destinations;
        // The health object has to be told after the list is replaced and before the update, which
        // relies on what it knows.
        menu.health.destinationsChanged();
        menu.waiting = c.waiting;
        menu.statusMenu.setNextBackupLine(next);
        menu.update(idle);
        EXPECT_EQ(menu.lines()[2]->isVisible(), !c.shown.isEmpty());
        // A hidden line may hold any old text, so the wording is compared just for shown lines.
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(menu.lines()[2]->text(), c.shown);
        }
    }
}

// The other tests tell the states apart by image, which would prove nothing if two names gave the
// same picture.
TEST(MenuStatusUpdate, TheFourImagesLoadAndDiffer)
{
    const QStringList names = {"TMRotatingArrow", "TMRotatingArrowAlternate", "TMBackingUp",
                               "TMBackingUpAlternate"};
    QList<QImage> images;
    for (const QString &name : names) {
        // Rendered to plain images, so that the comparison is by pixels and not by icon object.
        const QImage image = StatusMenuHarness::rendered(statusImageNamed(name));
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        // Compares with the images gathered so far, which covers each pair once by the end of the
        // loop.
        EXPECT_FALSE(images.contains(image)) << name.toStdString();
        images.append(image);
    }
}

} // namespace
