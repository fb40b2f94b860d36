#pragma once

#include <QIcon>
#include <QString>

class QSystemTrayIcon;

// An image of the status item and its alternate, drawn while the item is highlighted.
struct StatusImagePair
{
    QString image;
    QString alternateImage;
};

StatusImagePair idleStatusImages();
StatusImagePair busyStatusImages();
// The idle pair with a warning badge: the last backup failed.
StatusImagePair warningStatusImages();

// An image of the status menu's resources, by name.
QIcon statusImageNamed(const QString &name);

// The item keeps its pair, so that highlighting can switch between the two at any time.
void setStatusImages(QSystemTrayIcon &item, const StatusImagePair &pair);
// A tray icon has no highlight mode of its own: the menu's opening and closing drive it.
void setStatusItemHighlighted(QSystemTrayIcon &item, bool highlighted);
