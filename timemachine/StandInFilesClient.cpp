/*
 * Runs the tool's commands that read, change and measure the backup set, and turns the property
 * lists they print into structs for the client's signals. Changes and reads of the set share one
 * SequentialTool, while the estimate has its own with a longer time, 30 minutes against 60
 * seconds. A change that is sent is followed by a fresh read, so listeners learn its effect from
 * backupSetRead and not from the change itself. A failed command ends in failed or estimateFailed.
 */
#include "timemachine/FilesClient.h"
#include "timemachine/PropertyList.h"
#include "timemachine/SequentialTool.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

using namespace std::chrono_literals;

// A missing key gives an empty list. An element that is no string is dropped, not converted, so an
// integer 5 never turns up as a folder named "5".
QStringList strings(const QVariant &v)
{
    QStringList out;
    for (const QVariant &e : v.toList())
        if (e.typeId() == QMetaType::QString)
            out << e.toString();
    return out;
}

// Only absolute paths reach the tool: nothing it could read as an option ("-p").
QStringList absolute(const QStringList &paths)
{
    // {"/home/a", "-p", "docs"} gives {"/home/a"}. The result can be empty, which change() takes
    // as nothing to do.
    QStringList out;
    for (const QString &p : paths)
        if (p.startsWith(QLatin1Char('/')))
            out << p;
    return out;
}

// "Files" alone decides whether there is a tally: a dictionary that holds just "Bytes" gives a
// default FilesTally.
FilesTally tallyOf(const QVariantMap &m)
{
    if (!m.contains(QStringLiteral("Files")))
        return {};
    return {propertyListInteger(m.value(QStringLiteral("Files"))),
            propertyListInteger(m.value(QStringLiteral("Bytes")))};
}

// The stand-in's commands: backupset -X, add/removeexclusion, add/removeinclusion, setpreset,
// estimate -X --sizes --progress.
class StandInFilesClient final : public FilesClient
{
public:
    explicit StandInFilesClient(const QString &tool)
        : changes(tool, 60s, this), estimator(tool, 30min, this)
    {
        // The line "Counted 12 files, 3400 bytes" becomes estimateProgress(12, 3400). The pattern
        // must match the whole line, so any other message is passed over here.
        estimator.onErrorLine = [this](const QByteArray &line) {
            static const QRegularExpression counted(
                QStringLiteral("^Counted (\\d+) files, (\\d+) bytes$"));
            const auto m = counted.match(QString::fromLatin1(line));
            if (m.hasMatch())
                emit estimateProgress(m.captured(1).toLongLong(), m.captured(2).toLongLong());
        };
    }

    bool hasFolders() const override { return true; }
    bool hasPresets() const override { return true; }

    void readBackupSet() override
    {
        changes.run({QStringLiteral("backupset"), QStringLiteral("-X")},
                    [this](const SequentialTool::Answer &a) { backupSetAnswered(a); });
    }
    void addLeftOut(const QStringList &paths) override
    {
        change(QStringLiteral("addexclusion"), absolute(paths),
               QCoreApplication::translate("FilesPane", "Not left out"));
    }
    void removeLeftOut(const QStringList &paths) override
    {
        change(QStringLiteral("removeexclusion"), absolute(paths),
               QCoreApplication::translate("FilesPane", "Not backed up again"));
    }
    void addFolders(const QStringList &paths) override
    {
        change(QStringLiteral("addinclusion"), absolute(paths),
               QCoreApplication::translate("FilesPane", "A folder cannot be added"));
    }
    void removeFolders(const QStringList &paths) override
    {
        change(QStringLiteral("removeinclusion"), absolute(paths),
               QCoreApplication::translate("FilesPane", "Not removed"));
    }
    void setPreset(const QString &name, bool on) override
    {
        // The name and the state are two separate arguments, so this list is never empty and
        // change() always sends it.
        change(QStringLiteral("setpreset"),
               {name, on ? QStringLiteral("on") : QStringLiteral("off")},
               QCoreApplication::translate("FilesPane", "The preset could not be changed"));
    }
    void estimate() override
    {
        // A new request replaces an estimate still under way, so its answer cannot be mixed up
        // with that of an older one.
        estimator.stop();
        estimator.run({QStringLiteral("estimate"), QStringLiteral("-X"), QStringLiteral("--sizes"),
                       QStringLiteral("--progress")},
                      [this](const SequentialTool::Answer &a) { estimateAnswered(a); });
    }
    void cancel() override
    {
        // This ends a pending change or read of the backup set too, not just the estimate.
        estimator.stop();
        changes.stop();
    }

private:
    SequentialTool changes, estimator;

    void change(const QString &verb, const QStringList &arguments, const QString &message)
    {
        // With no path left after filtering, neither the command nor the read after it is sent.
        if (arguments.isEmpty())
            return;
        changes.run(QStringList{verb} + arguments,
                    [this, message](const SequentialTool::Answer &a) {
                        if (!a.ok())
                            emit failed(message, a.detail());
                    });
        // Requested at once, not from the answer above, so it relies on the runner taking its
        // commands in order. It also follows a change that failed, which brings the shown set back
        // to what the tool really holds.
        readBackupSet();
    }

    void backupSetAnswered(const SequentialTool::Answer &a)
    {
        // An empty doc stands for both a failed run and output that cannot be parsed, so one
        // branch reports the two.
        const auto doc = a.ok() ? parsePropertyListDictionary(a.out) : std::nullopt;
        if (!doc) {
            emit failed(
                QCoreApplication::translate("FilesPane", "What is backed up could not be read"),
                a.detail());
            return;
        }
        FilesBackupSet set;
        set.home = doc->value(QStringLiteral("Home")).toString();
        set.folders = strings(doc->value(QStringLiteral("Folders")));
        set.leftOut = strings(doc->value(QStringLiteral("Exclusions")));
        for (const QVariant &p : doc->value(QStringLiteral("Presets")).toList()) {
            const QVariantMap m = p.toMap();
            // The values go in by position: their order must stay that of the preset struct's
            // members. A missing key gives an empty text or false.
            set.presets.push_back({m.value(QStringLiteral("Name")).toString(),
                                   m.value(QStringLiteral("Title")).toString(),
                                   m.value(QStringLiteral("Covers")).toString(),
                                   m.value(QStringLiteral("On")).toBool()});
        }
        emit backupSetRead(set);
    }

    void estimateAnswered(const SequentialTool::Answer &a)
    {
        const auto doc = a.ok() ? parsePropertyListDictionary(a.out) : std::nullopt;
        if (!doc) {
            emit estimateFailed(a.detail());
            return;
        }
        FilesEstimate e;
        // The overall counts sit at the top level of the document, beside "Presets" and
        // "Exclusions". Here "Presets" is a dictionary keyed by name, unlike the array that
        // backupset prints.
        e.total = tallyOf(*doc);
        const QVariantMap presets = doc->value(QStringLiteral("Presets")).toMap();
        for (auto it = presets.begin(); it != presets.end(); ++it)
            e.presets.insert(it.key(), tallyOf(it.value().toMap()));
        for (const QVariant &x : doc->value(QStringLiteral("Exclusions")).toList()) {
            const QVariantMap m = x.toMap();
            e.leftOut.insert(m.value(QStringLiteral("Path")).toString(), tallyOf(m));
        }
        emit estimateReady(e);
    }
};

} // namespace

// The class is local to this source, so callers can make one only here and know it just as a
// FilesClient.
std::unique_ptr<FilesClient> makeStandInFilesClient(const QString &tmutilPath)
{
    return std::make_unique<StandInFilesClient>(tmutilPath);
}
