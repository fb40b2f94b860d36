#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

// What a modal alert shows. An empty button title means that button is absent.
struct AlertSpec
{
    QString message;
    QString defaultButton;
    QString alternateButton;
    QString otherButton;
    QString informativeText;
    QPointer<QWidget> accessoryView; // not owned; shown inside the alert
    QIcon icon;                      // null: the alert's own icon
};

class Alert
{
public:
    enum Answer { OtherButton = -1, AlternateButton = 0, DefaultButton = 1 };

    virtual ~Alert() = default;
    // Runs a nested modal loop in which only common-mode timers fire; answers 1, 0 or -1.
    virtual int runModal(const AlertSpec &content) = 0;
};
