/*
 * Brings a window of the program to the front, after making the process the active one, and ends
 * the main loop on request.
 */
#include "platform/QtApplication.h"

#include "platform/ProcessActivation.h"

#include <QApplication>
#include <QWidget>

void QtApplication::activate()
{
    activateProcess();
    QWidget *window = QApplication::activeWindow();
    // The active window wins; failing that, the first visible top-level one is kept.
    for (QWidget *candidate : QApplication::topLevelWidgets())
        if (!window && candidate->isVisible() && candidate->isWindow())
            window = candidate;
    if (!window)
        return;
    window->raise();
    QApplication::setActiveWindow(window);
}

void QtApplication::terminate()
{
    // Queued, so that the caller's operation finishes before the main loop ends.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
}
