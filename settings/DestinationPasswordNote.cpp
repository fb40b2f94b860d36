/*
 * Shows a newly made repository's password to the user, with one button that copies it and another
 * that writes it to a file. setPassword fills in the explanation and must come before either
 * button is of use, since both work from the password it stores. Saving runs from savePassword,
 * which picks the name, to saveTo, which builds a private temporary file and renames it into
 * place. Either action reports its result in the same outcome label.
 */
#include "settings/DestinationPasswordNote.h"

#include "settings/AddressMasking.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write() may take only part of the data, so the loop goes on from what was accepted: of 100
// bytes, a first call taking 60 leaves done at 60 and the next asks for 40. Empty data succeeds
// without a call.
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // A signal interrupted the call before anything was written, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero stops the loop too; retrying it could spin forever without progress.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

DestinationPasswordNote::DestinationPasswordNote(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PasswordNote"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Keep the password of the new backups safe"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    text = new QLabel(this);
    text->setObjectName(QStringLiteral("PasswordNoteText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    auto *copy = new QPushButton(tr("&Copy Password"), this);
    copy->setObjectName(QStringLiteral("CopyPasswordButton"));
    auto *save = new QPushButton(tr("&Save Password to File..."), this);
    save->setObjectName(QStringLiteral("SavePasswordButton"));
    row->addWidget(copy);
    row->addWidget(save);
    row->addStretch(1);
    layout->addLayout(row);
    outcome = new QLabel(this);
    outcome->setObjectName(QStringLiteral("PasswordNoteOutcome"));
    outcome->setWordWrap(true);
    layout->addWidget(outcome);
    layout->addStretch(1);
    connect(copy, &QPushButton::clicked, this, &DestinationPasswordNote::copyPassword);
    connect(save, &QPushButton::clicked, this, &DestinationPasswordNote::savePassword);
}

void DestinationPasswordNote::setPassword(const QString &newPassword, const QString &newPlace,
                                          bool inKeyring)
{
    text->setText(
        inKeyring
            ? tr("Without this password the backups cannot be read, not even by you. "
                 "Brindlewick keeps it in this computer's keyring; if this computer is lost or "
                 "its keyring is reset, you need it to reach the backups again. Write it down, "
                 "or keep a copy somewhere other than this computer.")
            : tr("Without this password the backups cannot be read, not even by you. No "
                 "keyring answered, so Brindlewick keeps it on this computer in a file only you "
                 "can read; if this computer is lost, you need it to reach the backups again. "
                 "Write it down, or keep a copy somewhere other than this computer."));
    password = newPassword;
    // Masked before it is stored, so that the heading saveTo writes cannot carry a server password
    // from the address.
    place = maskedAddress(newPlace);
    // An earlier message would speak of the previous password.
    outcome->clear();
}

void DestinationPasswordNote::copyPassword()
{
    QGuiApplication::clipboard()->setText(password);
    outcome->setText(tr("The password is on the clipboard. Paste it where you keep such things, "
                        "then copy something else over it."));
}

void DestinationPasswordNote::savePassword()
{
    // The desktop's own file chooser where it offers one.
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("Save Password"),
        QDir(QDir::homePath()).filePath(tr("Brindlewick backup password.txt")));
    // The chooser was cancelled: nothing is written and the last outcome stays on show.
    if (fileName.isEmpty())
        return;
    const QString why = saveTo(fileName);
    outcome->setText(why.isEmpty()
                         ? tr("The password is saved in %1. Only you can read that file; keep "
                              "a copy away from this computer.")
                               .arg(QDir::toNativeSeparators(fileName))
                         : tr("The password could not be saved: %1").arg(why));
}

QString DestinationPasswordNote::saveTo(const QString &fileName) const
{
    const QFileInfo target(fileName);
    if (target.isDir())
        return tr("%1 is a folder.").arg(fileName);
    // A heading line with the masked place comes first, then the password as UTF-8 on a line of
    // its own.
    const QByteArray content =
        tr("Password of the Brindlewick backups at %1:\n").arg(place).toUtf8() + password.toUtf8() +
        '\n';
    // A temporary file beside it, made readable by its owner only (mkstemp's 0600), filled,
    // flushed to disk and then renamed over the chosen name.
    QByteArray pattern = QFile::encodeName(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // mkstemp replaces the X's inside pattern, so from here on pattern holds the real temporary
    // name that unlink and rename need. For "note.txt" the template is ".note.txt.XXXXXX", in the
    // same folder because rename cannot cross file systems.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // The order matters: the content must be on disk before the rename, or a crash could leave the
    // chosen name pointing at an incomplete file.
    const bool written = writeAll(fd, content) && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    // close() stands first in the condition so that the descriptor is released even when writing
    // failed; its own failure also counts, as it can report a late write error.
    if (::close(fd) != 0 || !written) {
        ::unlink(pattern.constData());
        return QString::fromLocal8Bit(std::strerror(written ? errno : writeError));
    }
    // An existing file keeps its old content until this call replaces it in one step, and the new
    // one brings its owner-only mode along.
    if (::rename(pattern.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0) {
        // Kept aside because unlink may change errno.
        const int renameError = errno;
        ::unlink(pattern.constData());
        return QString::fromLocal8Bit(std::strerror(renameError));
    }
    return {};
}
