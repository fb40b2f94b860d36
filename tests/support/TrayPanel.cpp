/*
 * Runs a program on a private X server and session bus and talks to its tray item over D-Bus. The
 * constructor starts both servers and registers this object as the watcher; startProgram then
 * launches the program, waits for its item to register and keeps the path of its menu. The menu
 * and tooltip readers send their calls to the first registered item, so they need a startProgram
 * that succeeded, which in turn needs an empty failure().
 */
#include "tests/support/TrayPanel.h"

#include "tests/support/EventWait.h"
#include "tests/support/FirstOutputLine.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace {

// A node is a structure of id, properties and an array of children; its own label is added before
// those of its children, which gives depth-first order. Nodes without a label add nothing.
void collectLabels(const QDBusArgument &node, QStringList &labels)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    if (properties.contains(QStringLiteral("label")))
        labels.append(properties.value(QStringLiteral("label")).toString());
    node.beginArray();
    while (!node.atEnd()) {
        // Children come wrapped in variants, so each is unpacked before the recursion.
        QDBusVariant child;
        node >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    node.endArray();
    node.endStructure();
}

} // namespace

TrayPanel::TrayPanel()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (xvfb.isEmpty() || daemon.isEmpty()) {
        whyNot = QStringLiteral("needs Xvfb and dbus-daemon");
        return;
    }
    // With -displayfd 1 the server picks a free display and prints its number on standard output,
    // where it is read.
    display = startAndReadFirstLine(server, xvfb,
                                    {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                     QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                     QStringLiteral("-noreset")});
    // --nofork keeps the daemon a direct child, so that the destructor can stop it.
    address = startAndReadFirstLine(bus, daemon,
                                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                     QStringLiteral("--print-address=1")});
    if (display.isEmpty() || address.isEmpty()) {
        whyNot = QStringLiteral("Xvfb or dbus-daemon did not start");
        return;
    }
    // A named connection of its own leaves this process's default session bus alone. The object is
    // registered before the name, so whoever sees the name finds the object.
    connection = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("panel"));
    if (!connection->isConnected() ||
        !connection->registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                    QDBusConnection::ExportAllContents) ||
        !connection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        whyNot = QStringLiteral("the watcher could not be registered");
}

TrayPanel::~TrayPanel()
{
    // The program goes first, while its bus and display still run.
    for (QProcess *process : {&app, &bus, &server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // Five seconds to end by itself, then it is killed; the last wait returns at once if it
        // has already ended.
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished();
    }
    if (connection)
        QDBusConnection::disconnectFromBus(connection->name());
}

void TrayPanel::RegisterStatusNotifierItem(const QString &service)
{
    items.append(service);
}

QString TrayPanel::startProgram(const QString &program, const QProcessEnvironment &extra)
{
    QDir(home.path()).mkpath(QStringLiteral(".config/Brindlewick"));
    QFile settings(home.filePath(QStringLiteral(".config/Brindlewick/Brindlewick.conf")));
    if (!settings.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the preferences");
    settings.write("[General]\nFirstStart=false\n");
    settings.close();
    // A runtime folder of its own: a Brindlewick the user runs neither takes the handover nor
    // is asked to show its Preferences.
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so that the user's language and Wayland session do not reach the program.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "WAYLAND_DISPLAY",
                             "BRINDLEWICK_TRANSLATIONS"})
        environment.remove(QString::fromLatin1(name));
    // The server printed the bare number: 99 becomes :99.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromUtf8(display));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       home.filePath(QStringLiteral(".local/state")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Inserted last, so the caller's variables win over those set above.
    environment.insert(extra);
    app.setProcessEnvironment(environment);
    endWithTest(app);
    app.start(program, {});
    if (!app.waitForStarted())
        return QStringLiteral("the program did not start");
    // An early exit ends the wait too, so the item list decides what happened.
    waitUntil([&] { return !items.isEmpty() || app.state() != QProcess::Running; }, 30s);
    if (items.isEmpty())
        return QStringLiteral("the tray item did not register: ") +
               QString::fromLocal8Bit(app.readAllStandardError());
    menuPath = itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    return menuPath.isEmpty() ? QStringLiteral("the item has no menu") : QString();
}

QDBusMessage TrayPanel::call(const QString &path, const QString &interface, const QString &method,
                             const QVariantList &arguments)
{
    // value(0) gives an empty service name when nothing has registered.
    QDBusMessage message = QDBusMessage::createMethodCall(items.value(0), path, interface, method);
    message.setArguments(arguments);
    return connection->call(message, QDBus::Block, 10000);
}

QVariant TrayPanel::itemProperty(const QString &name)
{
    const QDBusMessage reply = call(
        QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
    // An error reply gives an invalid QVariant.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant();
}

QStringList TrayPanel::menuLabels()
{
    // Parent 0 is the root and depth -1 the whole tree; the reply holds a revision number and the
    // layout, hence the two arguments.
    const QDBusMessage reply =
        call(menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"),
             {0, -1, QStringList{QStringLiteral("label")}});
    QStringList labels;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
        collectLabels(reply.arguments().at(1).value<QDBusArgument>(), labels);
    return labels;
}

QStringList TrayPanel::openMenu()
{
    call(menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("AboutToShow"), {0});
    // The arguments are int, string, variant and unsigned, as dbusmenu's Event expects; 0u rather
    // than 0 keeps the last one unsigned.
    call(menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
         {0, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(QString())), 0u});
    QStringList labels;
    // After 30 seconds the labels last read are returned as they are. contains compares whole
    // labels, so a dash within words does not hold up the wait.
    waitUntil(
        [&] {
            labels = menuLabels();
            return labels.size() > 1 && !labels.contains(QStringLiteral("-"));
        },
        30s);
    return labels;
}

QString TrayPanel::toolTip()
{
    // (icon name, images, title, text)
    const QDBusArgument tip = itemProperty(QStringLiteral("ToolTip")).value<QDBusArgument>();
    QString icon, title, text;
    tip.beginStructure();
    tip >> icon;
    tip.beginArray();
    // The images are read only to get past them, as the fields can be read just in order.
    while (!tip.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        tip.beginStructure();
        tip >> width >> height >> pixels;
        tip.endStructure();
    }
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    // If one is empty the sum is the other alone, without a stray line break.
    return title.isEmpty() || text.isEmpty() ? title + text : title + u'\n' + text;
}
