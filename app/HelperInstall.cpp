/*
 * Fetches the helper script during the first run and ends the program on either outcome.
 * startHelperDownload() ties one HelperDownload to two handlers, and the download's single ending
 * signal picks which of them runs. Both handlers log, show a modal alert and then terminate; only
 * success also marks the tool as found and emits startUpDue().
 */
#include "app/FirstRun.h"

#include "BuildSettings.h"
#include "app/HelperDownload.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Shared by the failed download and by a download that ended with no file at toolPath, so both
// show the same text. The support address is appended outside tr(), which keeps it out of the
// translated string.
AlertSpec setupFailedAlert(const QIcon &icon)
{
    AlertSpec content;
    content.message = FirstRun::tr("Setup not Successful!");
    content.defaultButton = FirstRun::tr("OK");
    content.informativeText =
        FirstRun::tr("Please restart your Mac and try again.\n\nIf this Error keeps reoccuring "
                     "please do not hesitate to contact the Developer at ") +
        QStringLiteral(BRINDLEWICK_SUPPORT_EMAIL);
    content.icon = icon;
    return content;
}

} // namespace

// Fetches the helper from the build's HTTPS address to the tool's path, verified against the
// build's digest; its end reaches onDownloadFinished() or onDownloadFailed().
HelperDownload *FirstRun::startHelperDownload()
{
    // As a child of this object the download is aborted if FirstRun goes first. Both connections
    // are made before start(), so neither ending can be missed.
    auto *download = new HelperDownload({QStringLiteral("https")}, this);
    connect(download, &HelperDownload::finished, this, [this, download] {
        // deleteLater(), because the download is still emitting its signal here; a plain delete
        // would destroy it under its own call.
        download->deleteLater();
        onDownloadFinished();
    });
    connect(download, &HelperDownload::failed, this,
            [this, download](const QString &description, const QString &url) {
                download->deleteLater();
                onDownloadFailed(description, url);
            });
    download->start(QUrl(QStringLiteral(BRINDLEWICK_HELPER_URL)), toolPath,
                    QByteArrayLiteral(BRINDLEWICK_HELPER_SHA256));
    return download;
}

void FirstRun::onDownloadFinished()
{
    parts.log.info(lcApp(), QStringLiteral("downloadDidFinish"));
    // The file itself decides, not the signal: without it the user gets the failure alert.
    if (QFileInfo::exists(toolPath)) {
        parts.log.info(lcApp(), QStringLiteral("Script successfully installed"));
        // Gives mode 755: the owner may write, everyone may read and run the script.
        QFile::setPermissions(toolPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
        AlertSpec done;
        done.message = tr("Setup Successful!");
        done.defaultButton = tr("OK");
        done.informativeText =
            tr("Brindlewick will now quit. Just start it again and everything will be set up.");
        done.icon = icon();
        parts.alert.runModal(done);
        markToolFound();
        emit startUpDue();
    } else {
        parts.log.info(lcApp(), QStringLiteral("Error installing script"));
        parts.alert.runModal(setupFailedAlert(icon()));
    }
    parts.application.terminate();
}

void FirstRun::onDownloadFailed(const QString &localizedDescription, const QString &failingUrl)
{
    parts.log.info(
        lcApp(),
        QStringLiteral("Download failed! Error - %1 %2").arg(localizedDescription, failingUrl));
    parts.log.info(lcApp(), QStringLiteral("Error installing script"));
    parts.alert.runModal(setupFailedAlert(icon()));
    parts.application.terminate();
}
