/*
 * Keeps the app's list of excluded paths in the user defaults and asks the tool which of them
 * still hold. A change first updates the stored list, then hands the tool its command, then asks
 * for a fresh read. That read takes the stored list anew, so the order matters. Results reach the
 * caller as backupSetRead or failed signals.
 */
#include "platform/UserDefaults.h"
#include "timemachine/FilesClient.h"
#include "timemachine/SequentialTool.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace std::chrono_literals;

// The exclusions made through the app; Apple's tool keeps them but cannot list them.
const QString rememberedKey = QStringLiteral("FilesLeftOutPaths");

// Apple's tool: `tmutil addexclusion PATH...` (sticky: it follows the item when moved, and
// needs no administrator), `tmutil removeexclusion PATH...`, `tmutil isexcluded PATH...`
// ("[Excluded]    PATH" or "[Included]    PATH" a line). It backs up the whole disk, so there
// is no Back up list, no presets and no estimate.
class AppleFilesClient final : public FilesClient
{
public:
    AppleFilesClient(const QString &tool, UserDefaults &defaults)
        : tool(tool, 60s, this), defaults(defaults)
    {
    }

    bool hasFolders() const override { return false; }
    bool hasPresets() const override { return false; }

    void readBackupSet() override
    {
        // Paths are remembered even if the tool refused them, so the stored list is only what to
        // ask about; the answer decides what is shown.
        const QStringList known = remembered();
        if (known.isEmpty()) {
            // With nothing remembered there is no path to ask about, so the signal is emitted
            // inside this call and a receiver must be connected beforehand.
            emit backupSetRead(FilesBackupSet{QDir::homePath(), {}, {}, {}});
            return;
        }
        tool.run(QStringList{QStringLiteral("isexcluded")} + known,
                 [this](const SequentialTool::Answer &a) {
                     if (!a.ok()) {
                         emit failed(QCoreApplication::translate(
                                         "FilesPane", "What is left out could not be read"),
                                     a.detail());
                         return;
                     }
                     FilesBackupSet set{QDir::homePath(), {}, {}, {}};
                     const QString excluded = QStringLiteral("[Excluded]");
                     // "[Excluded]    /Users/me/Movies" loses its first 10 characters and the
                     // padding, leaving "/Users/me/Movies"; "[Included]" lines and the empty piece
                     // after the last newline are skipped.
                     for (const QByteArray &raw : a.out.split('\n')) {
                         const QString line = QString::fromUtf8(raw);
                         if (line.startsWith(excluded))
                             set.leftOut << line.mid(excluded.size()).trimmed();
                     }
                     emit backupSetRead(set);
                 });
    }
    void addLeftOut(const QStringList &paths) override
    {
        const QStringList list = absolute(paths);
        if (list.isEmpty())
            return;
        QStringList known = remembered();
        for (const QString &p : list)
            if (!known.contains(p))
                known << p;
        // Stored before run(), whose read builds its arguments from this list at once; stored
        // later, the new paths would be missing from that read.
        defaults.setObject(known, rememberedKey);
        run(QStringLiteral("addexclusion"), list,
            QCoreApplication::translate("FilesPane", "Not left out"));
    }
    void removeLeftOut(const QStringList &paths) override
    {
        const QStringList list = absolute(paths);
        if (list.isEmpty())
            return;
        QStringList known = remembered();
        for (const QString &p : list)
            known.removeAll(p);
        // An emptied list is passed as an invalid QVariant instead of an empty list.
        defaults.setObject(known.isEmpty() ? QVariant() : QVariant(known), rememberedKey);
        run(QStringLiteral("removeexclusion"), list,
            QCoreApplication::translate("FilesPane", "Not backed up again"));
    }
    void addFolders(const QStringList &) override {}
    void removeFolders(const QStringList &) override {}
    void setPreset(const QString &, bool) override {}
    void estimate() override {}
    void cancel() override { tool.stop(); }

private:
    SequentialTool tool;
    // Held by reference, so the defaults must outlive this client.
    UserDefaults &defaults;

    QStringList remembered() const { return defaults.objectForKey(rememberedKey).toStringList(); }
    // Keeps only paths that begin with "/": "~/Movies", "Movies" and an empty string are dropped,
    // and no path can be taken for an option.
    static QStringList absolute(const QStringList &paths)
    {
        QStringList out;
        for (const QString &p : paths)
            if (p.startsWith(QLatin1Char('/')))
                out << p;
        return out;
    }
    void run(const QString &verb, const QStringList &paths, const QString &message)
    {
        tool.run(QStringList{verb} + paths, [this, message](const SequentialTool::Answer &a) {
            if (!a.ok())
                emit failed(message, a.detail());
        });
        // Asked whether or not the change succeeds, so that the pane gets the tool's own view
        // after a failure too.
        readBackupSet();
    }
};

} // namespace

std::unique_ptr<FilesClient> makeAppleFilesClient(const QString &tmutilPath, UserDefaults &defaults)
{
    return std::make_unique<AppleFilesClient>(tmutilPath, defaults);
}
