#include "statusmenu/StatusImages.h"

#include <QSystemTrayIcon>
#include <QVariant>

// The resources live in a static library: nothing would pull them in without this call,
// which must stand outside any namespace.
static void initStatusMenuResources()
{
    Q_INIT_RESOURCE(statusmenu);
}

namespace {

const char *const imageProperty = "statusImage";
const char *const alternateImageProperty = "statusAlternateImage";
const char *const highlightedProperty = "statusHighlighted";
const char *const shownImageProperty = "statusShownImage";

void showFittingImage(QSystemTrayIcon &item)
{
    const char *fitting =
        item.property(highlightedProperty).toBool() ? alternateImageProperty : imageProperty;
    const QString name = item.property(fitting).toString();
    // Every refresh sets the pair again; redrawing the same image would cost a render each time.
    if (item.property(shownImageProperty).toString() == name && !item.icon().isNull())
        return;
    item.setProperty(shownImageProperty, name);
    item.setIcon(statusImageNamed(name));
}

} // namespace

StatusImagePair idleStatusImages()
{
    return {QStringLiteral("TMRotatingArrow"), QStringLiteral("TMRotatingArrowAlternate")};
}

StatusImagePair busyStatusImages()
{
    return {QStringLiteral("TMBackingUp"), QStringLiteral("TMBackingUpAlternate")};
}

StatusImagePair warningStatusImages()
{
    return {QStringLiteral("TMWarning"), QStringLiteral("TMWarningAlternate")};
}

QIcon statusImageNamed(const QString &name)
{
    static const bool initialised = (initStatusMenuResources(), true);
    Q_UNUSED(initialised);
    return QIcon(QStringLiteral(":/images/%1.svg").arg(name));
}

void setStatusImages(QSystemTrayIcon &item, const StatusImagePair &pair)
{
    item.setProperty(imageProperty, pair.image);
    item.setProperty(alternateImageProperty, pair.alternateImage);
    showFittingImage(item);
}

void setStatusItemHighlighted(QSystemTrayIcon &item, bool highlighted)
{
    item.setProperty(highlightedProperty, highlighted);
    showFittingImage(item);
}
