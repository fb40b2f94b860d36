#pragma once

#include <QObject>

class Alert;
class Log;
class LoginItems;
class Preferences;

// Start at login: the stored choice ("AutoStart") and the system's login item, kept alike.
// The choice is stored before the system is asked and taken back, with an alert, when it
// refuses.
class StartAtLogin : public QObject
{
    Q_OBJECT

public:
    StartAtLogin(Preferences &preferences, LoginItems &loginItems, Alert &alert, Log &log,
                 QObject *parent = nullptr);

    void setWanted(bool wanted);
    bool enabled() const;

signals:
    // After every choice, with what now holds; the controls showing it follow.
    void changed(bool enabled);

private:
    Preferences &preferences;
    LoginItems &loginItems;
    Alert &alert;
    Log &log;
};
