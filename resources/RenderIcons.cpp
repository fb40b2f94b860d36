// Build-time tool: draws each SVG image at the sizes given into SIZE.png files in a folder
// named after the image. The program shows these pixmaps, so that it does not load the SVG
// renderer and keep it in memory only to draw the same few images again.
//   RenderIcons OUTPUT_DIR SIZES SVG...   (SIZES: comma-separated pixels, such as 16,22,32)
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: RenderIcons OUTPUT_DIR SIZES SVG...\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    QList<int> sizes;
    for (const QString &size : arguments.at(2).split(u',')) {
        bool ok = false;
        sizes.append(size.toInt(&ok));
        if (!ok || sizes.last() <= 0) {
            std::fprintf(stderr, "RenderIcons: bad size %s\n", qPrintable(size));
            return 2;
        }
    }
    for (const QString &source : arguments.mid(3)) {
        QSvgRenderer renderer(source);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "RenderIcons: cannot read %s\n", qPrintable(source));
            return 1;
        }
        const QString folder = QFileInfo(source).completeBaseName();
        if (!output.mkpath(folder)) {
            std::fprintf(stderr, "RenderIcons: cannot make %s\n", qPrintable(folder));
            return 1;
        }
        for (const int size : sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, size, size));
            painter.end();
            const QString target =
                output.filePath(QStringLiteral("%1/%2.png").arg(folder).arg(size));
            if (!image.save(target)) {
                std::fprintf(stderr, "RenderIcons: cannot write %s\n", qPrintable(target));
                return 1;
            }
        }
    }
    return 0;
}
