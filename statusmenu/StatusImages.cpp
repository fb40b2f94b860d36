#include "statusmenu/StatusImages.h"

#include "platform/RenderedIcon.h"

#include <QSystemTrayIcon>
#include <QVariant>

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
    return renderedIcon(name);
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
