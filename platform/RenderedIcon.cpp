#include "platform/RenderedIcon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

QIcon renderedIcon(const QString &name)
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/images/%1").arg(name));
    for (const QString &file : folder.entryList(QDir::Files)) {
        // Named as PNG outright: guessing the format would load every image plugin to ask it.
        QImageReader reader(folder.filePath(file), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
