/*
 * Checks how the program is entered among those started at login on Linux: the quoting of its
 * path, the choice of that path, and the entry file that SystemLoginItems writes and removes.
 * parseExec() undoes the quoting on its own, without the code under test, so the round trip
 * compares plain paths and not quoted text; readEntry() turns an entry file into a map of keys.
 * The LoginItems fixture points XDG_CONFIG_HOME at a temporary folder for each test, which keeps
 * the user's own autostart folder out of it.
 */
#include "platform/SystemLoginItems.h"
#include "platform/linux/AutostartProgram.h"
#include "platform/linux/DesktopEntryQuoting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads an Exec value back as a launcher does: string escapes first, then the quoting
// rules into arguments, then "%%" to "%".
QStringList parseExec(const QString &value)
{
    // A backslash in a quoted path is escaped twice: four in the value become two in this pass and
    // one in the next.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const QChar next = value[++i];
        unescaped += next == u'n'   ? QChar(u'\n')
                     : next == u't' ? QChar(u'\t')
                     : next == u'r' ? QChar(u'\r')
                     : next == u's' ? QChar(u' ')
                                    : next;
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        // A backslash escapes the next character inside quotes; outside them it is an ordinary
        // character.
        if (inQuotes && c == u'\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == u'"') {
            // A quote begins an argument even when nothing follows inside it, so a pair of quotes
            // alone yields an empty argument.
            inQuotes = !inQuotes;
            inArgument = true;
        } else if (!inQuotes && c == u' ') {
            // Without this flag a run of several spaces would add empty arguments.
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no space after it that would have closed it.
    if (inArgument)
        arguments.append(current);
    // Comes last, on whole arguments: "100%%/app" ends as "100%/app".
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

QMap<QString, QString> readEntry(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // value(0) gives an empty string when the file has no lines, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(lines.value(0), "[Desktop Entry]");
    QMap<QString, QString> keys;
    // Splits at the first equals sign; further ones stay part of the value.
    for (const QString &line : lines.mid(1))
        keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return keys;
}

// The expected result is a list of exactly one argument, so a space or quote that escapes its
// quoting shows up as a split or altered path.
TEST(DesktopEntryQuoting, EveryReservedCharacterSurvivesTheRoundTrip)
{
    for (const char *path :
         {"/usr/bin/brindlewick", "/opt/My Apps/brindlewick", "/tmp/quote\"d/app",
          "/tmp/back\\slash/app", "/tmp/$HOME/app", "/tmp/`id`/app", "/tmp/100%/app %f",
          "/tmp/semi;colon & pipe|/<>*?#~'app'", "/tmp/tab\there/new\nline", "/tmp/ünïcödé/app"})
        EXPECT_EQ(parseExec(desktopExecArgument(QString::fromUtf8(path))),
                  QStringList{QString::fromUtf8(path)})
            << path;
}

// The running path is used when it names an executable file; otherwise the installed path takes
// its place.
TEST(AutostartProgram, NamesTheRunningProgramWhileItsFileIsThere)
{
    QTemporaryDir directory;
    const QString installed = "/usr/bin/brindlewick";
    const QString plainFile = directory.filePath("not-executable");
    // Creates the file without execute permission; the temporary QFile closes it at the end of the
    // statement.
    QFile(plainFile).open(QIODevice::WriteOnly);
    const QString running = QCoreApplication::applicationFilePath();
    // The folder in the last case normally has execute permission as well, so a test of permission
    // alone would take it for a program.
    const struct
    {
        QString running;
        QString expected;
    } cases[] = {
        {running, running},                                  // a build started from its folder
        {"", installed},                                     // unknown
        {"/usr/bin/brindlewick (deleted)", installed},       // replaced by an upgrade
        {directory.filePath("gone/brindlewick"), installed}, // removed
        {plainFile, installed},
        {directory.path(), installed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(autostartProgram(c.running, installed), c.expected) << c.running.toStdString();
}

// loginItems is constructed before SetUp() sets the variable, and one test changes the variable
// midway, so the folder has to be looked up at each call.
class LoginItems : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        qputenv("XDG_CONFIG_HOME", directory.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
    QString entryPath(const QString &identifier) const
    {
        return directory.filePath("autostart/" + identifier + ".desktop");
    }

    // Removes its folder, with whatever a test left inside, when the fixture is destroyed.
    QTemporaryDir directory;
    SystemLoginItems loginItems;
};

TEST_F(LoginItems, EnablingWritesAnAutostartEntryThatStartsThisProgram)
{
    // The autostart folder does not exist yet. That counts as Disabled and not as Unknown, and
    // enabling has to create the folder.
    EXPECT_EQ(loginItems.state("org.example.Helper"), LoginItemState::Disabled);
    ASSERT_TRUE(loginItems.setEnabled("org.example.Helper", true));
    EXPECT_EQ(loginItems.state("org.example.Helper"), LoginItemState::Enabled);
    EXPECT_EQ(loginItems.state("org.example.Other"), LoginItemState::Disabled);
    const auto keys = readEntry(entryPath("org.example.Helper"));
    EXPECT_EQ(keys.value("Type"), "Application");
    EXPECT_EQ(keys.value("Name"), "Brindlewick");
    EXPECT_EQ(keys.value("X-GNOME-Autostart-enabled"), "true");
    EXPECT_EQ(keys.value("Icon"), "org.brindlewick.Brindlewick"); // the installed theme icon
    // The session's list of programs at login shows the launcher's words, in every language.
    const auto launcher = readEntry(BRINDLEWICK_LAUNCHER_ENTRY);
    for (const char *key : {"Comment", "Comment[de]", "Comment[fr]"}) {
        // Two missing keys would compare equal as empty strings, so emptiness is ruled out first.
        EXPECT_FALSE(keys.value(key).isEmpty()) << key;
        EXPECT_EQ(keys.value(key), launcher.value(key)) << key;
    }
    // The validator is optional: on a machine without it this check is skipped.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {entryPath("org.example.Helper")});
        ASSERT_TRUE(validate.waitForFinished(10'000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(parseExec(keys.value("Exec")), QStringList{QCoreApplication::applicationFilePath()});

    EXPECT_TRUE(loginItems.setEnabled("org.example.Helper", true)); // again: still there
    EXPECT_TRUE(loginItems.setEnabled("org.example.Helper", false));
    EXPECT_FALSE(QFile::exists(entryPath("org.example.Helper")));
    EXPECT_EQ(loginItems.state("org.example.Helper"), LoginItemState::Disabled);
    EXPECT_TRUE(loginItems.setEnabled("org.example.Helper", false)); // nothing to remove
    // Removal must leave nothing else behind in the folder, such as a file used while writing.
    EXPECT_EQ(
        QDir(directory.filePath("autostart")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList());
}

TEST_F(LoginItems, RefusesAnUnwritableFolderAndIdentifiersThatAreNoFileName)
{
    // An empty name or one with a slash is refused in both directions: nothing is written, and the
    // state is Unknown rather than Disabled.
    for (const char *identifier : {"", "../escape", "a/b", "/etc/x"}) {
        EXPECT_FALSE(loginItems.setEnabled(identifier, true)) << identifier;
        EXPECT_EQ(loginItems.state(identifier), LoginItemState::Unknown) << identifier;
    }
    // From inside autostart, "../escape" would land here, one folder up.
    EXPECT_FALSE(QFile::exists(directory.filePath("escape.desktop")));

    // A regular file where the configuration folder should be cannot be written, even by root.
    QFile blocker(directory.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
    EXPECT_FALSE(loginItems.setEnabled("org.example.Helper", true));
    // With no entry there, switching off has nothing to do and succeeds.
    EXPECT_TRUE(loginItems.setEnabled("org.example.Helper", false));

    // A folder that cannot be removed from holds its entry: removing it is refused.
    qputenv("XDG_CONFIG_HOME", directory.path().toUtf8());
    // A folder at the entry's own path, with a file inside, can be removed neither as a file nor
    // as an empty folder.
    ASSERT_TRUE(QDir().mkpath(entryPath("org.example.Held")));
    QFile(entryPath("org.example.Held") + "/content").open(QIODevice::WriteOnly);
    EXPECT_FALSE(loginItems.setEnabled("org.example.Held", false));
}

} // namespace
