#pragma once

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class BackupCatalog;
class BackupsWindow;
class DesktopTrash;
struct Platform;

// "Browse Backups...": the backups window, made on first use and kept while the program runs
// (closing it hides it); each command loads the backups again and brings it to the front.
// The catalog outlives the window. What the catalog's `tmutil browse` mounted is stopped
// (`tmutil browse --stop`) when this ends with the program. With no destination set there is
// nothing to browse: an alert says so and offers to choose one.
class BackupBrowser : public QObject
{
    Q_OBJECT

public:
    // The destination records of `destinationinfo -X`, or nothing when unknown.
    using DestinationQuery = std::function<std::optional<QVariantList>()>;

    explicit BackupBrowser(Platform &platform, DestinationQuery destinations = {},
                           QObject *parent = nullptr);
    ~BackupBrowser() override;

    void browse();
    // The window once made, else null.
    BackupsWindow *window() const { return backupsWindow.get(); }
    // Ends what a browse started here still serves; returns at once.
    void stopServing();

signals:
    // The user chose "Choose Destination..." in the alert about a missing destination.
    void destinationWanted();

private:
    Platform &platform;
    DestinationQuery destinations;
    std::unique_ptr<DesktopTrash> ownTrash; // where the platform names no trash
    std::unique_ptr<BackupCatalog> catalog; // before the window, which uses it to its end
    std::unique_ptr<BackupsWindow> backupsWindow;
};
