// The yardstick of the idle-footprint script: a bare Qt tray icon with a seven-item menu and
// nothing else, the least any Qt tray utility costs.
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QMenu menu;
    for (int item = 1; item <= 7; ++item)
        menu.addAction(QStringLiteral("Item %1").arg(item));
    QPixmap image(22, 22);
    image.fill(Qt::darkGray);
    QSystemTrayIcon icon{QIcon(image)};
    icon.setContextMenu(&menu);
    icon.show();
    return application.exec();
}
