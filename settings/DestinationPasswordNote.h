#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What a new repository's password is for, shown once the repository is made: without it the
// backups cannot be read, the computer keeps it in its keyring, and the user may copy it or
// save it to a file of their choice to keep it elsewhere.
class DestinationPasswordNote : public QWidget
{
    Q_OBJECT

public:
    explicit DestinationPasswordNote(QWidget *parent = nullptr);

    // The password and where it opens backups (shown masked in the saved file); inKeyring:
    // the tool kept it in the desktop's keyring, else in a private file on this computer.
    void setPassword(const QString &password, const QString &place, bool inKeyring = true);
    void copyPassword();
    // Asks for a file and writes the password there.
    void savePassword();
    // Writes it to the file: only its owner may read it, and the file appears whole or not
    // at all. Returns why not, empty when written.
    QString saveTo(const QString &fileName) const;

private:
    QString password;
    QString place;
    QLabel *text = nullptr;
    QLabel *outcome = nullptr;
};
