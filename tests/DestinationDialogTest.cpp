// The destination dialog's form as the user meets it: real widgets offscreen.
#include "settings/DestinationDialog.h"
#include "settings/DestinationPasswordNote.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

template <typename W> W *part(QWidget *d, const char *name)
{
    auto *w = d->findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void settle(QWidget *d)
{
    d->layout()->activate();
    QApplication::processEvents();
}

// Where every field and label sits, by object or text.
QList<QRect> placesOf(QWidget *d)
{
    QList<QRect> places;
    for (QWidget *w : d->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QLabel *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QRadioButton *>(w))
            if (!w->objectName().startsWith(QLatin1String("qt_")) && w->isVisibleTo(d))
                places << QRect(w->mapTo(d, QPoint()), w->size());
    return places;
}

QString plain(const QString &label)
{
    return QString(label).remove(QLatin1Char('&'));
}

} // namespace

TEST(DestinationDialogForm, NothingMovesWhileTypingSwitchingKindOrShowingAnError)
{
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("repo/keys"));
    QFile(scratch.filePath(QStringLiteral("repo/config"))).open(QIODevice::WriteOnly);
    DestinationDialog d(QStringLiteral("/nonexistent/tmutil"));
    d.show();
    settle(&d);
    const QList<QRect> before = placesOf(&d);
    const QSize passwordSize = part<QLineEdit>(&d, "PasswordField")->size();

    // Typing the path of a folder that holds backups, then switching kind and back.
    part<QLineEdit>(&d, "FolderField")->setText(scratch.filePath(QStringLiteral("repo")));
    settle(&d);
    EXPECT_EQ(placesOf(&d), before);
    EXPECT_FALSE(part<QLineEdit>(&d, "ConfirmField")->isEnabled());
    part<QRadioButton>(&d, "RemoteChoice")->setChecked(true);
    settle(&d);
    EXPECT_EQ(placesOf(&d), before);
    EXPECT_TRUE(part<QLineEdit>(&d, "ConfirmField")->isEnabled());

    // An error: the focus goes to the field at fault; the fields stay where they were.
    struct Case
    {
        const char *name;
        bool remote;
        QString where, password, again;
        const char *faulty;
    };
    const QString fresh = scratch.filePath(QStringLiteral("new"));
    const Case cases[] = {
        {"no address", true, {}, QStringLiteral("pw"), QStringLiteral("pw"), "AddressField"},
        {"relative folder", false, QStringLiteral("rel"), QStringLiteral("pw"),
         QStringLiteral("pw"), "FolderField"},
        {"no password", false, fresh, {}, {}, "PasswordField"},
        {"passwords differ", false, fresh, QStringLiteral("pw"), QStringLiteral("wp"),
         "ConfirmField"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        part<QRadioButton>(&d, c.remote ? "RemoteChoice" : "LocalChoice")->setChecked(true);
        part<QLineEdit>(&d, c.remote ? "AddressField" : "FolderField")->setText(c.where);
        part<QLineEdit>(&d, "PasswordField")->setText(c.password);
        part<QLineEdit>(&d, "ConfirmField")->setText(c.again);
        part<QPushButton>(&d, "ApplyButton")->setFocus();
        part<QPushButton>(&d, "ApplyButton")->click();
        settle(&d);
        EXPECT_FALSE(part<QLabel>(&d, "MessageLabel")->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(&d, c.faulty))
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "none");
        EXPECT_EQ(part<QLineEdit>(&d, "PasswordField")->size(), passwordSize);
        EXPECT_EQ(placesOf(&d), before);
    }

    // The old error goes with the kind it was about.
    part<QRadioButton>(&d, "RemoteChoice")->setChecked(true);
    EXPECT_TRUE(part<QLabel>(&d, "MessageLabel")->text().isEmpty());
}

TEST(DestinationDialogForm, EveryLabelHasItsFieldAndThePasswordLabelsArePlain)
{
    DestinationDialog d(QStringLiteral("/nonexistent/tmutil"));
    QStringList labels;
    for (QFormLayout *form : d.findChildren<QFormLayout *>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            if (!text)
                continue;
            labels << plain(text->text());
            EXPECT_NE(field, nullptr) << text->text().toStdString();
            EXPECT_NE(text->buddy(), nullptr) << text->text().toStdString();
        }
    EXPECT_TRUE(labels.contains(QStringLiteral("Password")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Repeat password")));
    for (bool remote : {false, true}) {
        part<QRadioButton>(&d, remote ? "RemoteChoice" : "LocalChoice")->setChecked(true);
        for (QLabel *label : d.findChildren<QLabel *>())
            if (QWidget *buddy = label->buddy()) {
                EXPECT_EQ(label->isVisibleTo(&d), buddy->isVisibleTo(&d))
                    << label->text().toStdString();
            }
    }
}

TEST(DestinationDialogForm, OpenedAgainItStartsFromTheCurrentDestinationAndSaysItReplacesIt)
{
    struct Case
    {
        const char *name;
        QVariantMap record;
        const char *choice, *field;
        QString shown;
    };
    const Case cases[] = {
        {"folder",
         {{"Kind", "Local"}, {"Name", "Backups"}, {"MountPoint", "/media/me/Disk/Backups"}},
         "LocalChoice",
         "FolderField",
         QStringLiteral("/media/me/Disk/Backups")},
        // The masked server password is left out: set again, the stored one stays.
        {"server with a password",
         {{"Kind", "Network"},
          {"Name", "nas.local"},
          {"URL", "rest:https://carol:***@nas.local:8000/c/"}},
         "RemoteChoice",
         "AddressField",
         QStringLiteral("rest:https://carol@nas.local:8000/c/")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DestinationDialog d(QStringLiteral("/nonexistent/tmutil"));
        EXPECT_TRUE(part<QLabel>(&d, "ReplaceNote")->isHidden());
        d.startFrom(c.record);
        EXPECT_TRUE(part<QRadioButton>(&d, c.choice)->isChecked());
        EXPECT_EQ(part<QLineEdit>(&d, c.field)->text(), c.shown);
        const QString note = part<QLabel>(&d, "ReplaceNote")->text();
        EXPECT_FALSE(part<QLabel>(&d, "ReplaceNote")->isHidden());
        EXPECT_TRUE(note.contains(c.record.value("Name").toString())) << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral("replaces"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral("stay where they are"))) << note.toStdString();
        EXPECT_FALSE(note.contains(QStringLiteral("***")));
    }
}

// The saved password: readable by its owner only, whole, replacing what the user chose to
// overwrite, and a failure said rather than a file half written.
TEST(DestinationPasswordNote, SavesThePasswordForItsOwnerOnly)
{
    QTemporaryDir scratch;
    DestinationPasswordNote note;
    note.setPassword(QStringLiteral("correct horse ü"),
                     QStringLiteral("rest:https://carol:se%40cret@nas.local:8000/c/"));
    const QString file = scratch.filePath(QStringLiteral("password.txt"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older, longer text that must not survive at the end of the file\n");
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadOther);
    }
    ::umask(0);
    EXPECT_EQ(note.saveTo(file), QString());
    ::umask(022);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\ncorrect horse ü\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("se%40cret"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("older")));
    EXPECT_EQ(
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("password.txt")});

    EXPECT_FALSE(note.saveTo(scratch.filePath(QStringLiteral("no/such/folder/p.txt"))).isEmpty());
    EXPECT_FALSE(note.saveTo(scratch.path()).isEmpty());
    EXPECT_EQ(
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("password.txt")});
}
