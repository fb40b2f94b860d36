#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// A desktop panel for the real program: an X server and a session bus of their own, with a
// StatusNotifierWatcher whose host is registered, so that Qt shows the tray item through
// StatusNotifierItem and its menu over dbusmenu. The program runs as a settled user in a home
// folder of its own; everything ends with the panel.
class TrayPanel : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    TrayPanel();
    ~TrayPanel() override;

    // Empty when the panel runs; otherwise why not (a missing Xvfb or dbus-daemon).
    QString failure() const { return whyNot; }

    // Starts the program with these variables added to its environment and waits until its
    // item registers. Returns an empty string or what went wrong.
    QString startProgram(const QString &program, const QProcessEnvironment &extra);

    // The labels of the item's menu, depth first, as the panel reads them.
    QStringList menuLabels();
    // Opens the menu as a panel does and waits until the program has refreshed it (its
    // status line, a bare "-" until then, has words); returns the labels then.
    QStringList openMenu();
    // The item's tooltip: its title and text, joined by a line break when both are set.
    QString toolTip();

    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items; }

public slots:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {});
    QVariant itemProperty(const QString &name);

    QProcess server, bus, app;
    QTemporaryDir home;
    QByteArray display, address;
    std::optional<QDBusConnection> connection;
    QStringList items;
    QString menuPath;
    QString whyNot;
};
