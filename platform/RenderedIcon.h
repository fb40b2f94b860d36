#pragma once

#include <QIcon>
#include <QString>

// An image as the pixmaps the build drew from its SVG source, one per size: showing them needs
// no SVG renderer, which would otherwise stay loaded for the life of the program.
QIcon renderedIcon(const QString &name);
