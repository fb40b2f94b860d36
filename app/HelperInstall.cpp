#include "app/HelperInstall.h"

#include "BuildSettings.h"
#include "app/HWAppDelegate.h"
#include "app/HelperDownload.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"

#include <QFile>
#include <QFileInfo>

namespace {

AlertSpec setupFailedAlert()
{
    AlertSpec content;
    content.message = QStringLiteral("Setup not Successful!");
    content.defaultButton = QStringLiteral("OK");
    content.informativeText =
        QStringLiteral("Please restart your Mac and try again.\n\nIf this Error keeps reoccuring "
                       "please do not hesitate to contact the Developer at ") +
        QStringLiteral(BRINDLEWICK_SUPPORT_EMAIL);
    content.icon = HWAppDelegate::applicationIconImage();
    return content;
}

} // namespace

HelperDownload *startHelperDownload(HWAppDelegate &controller)
{
    auto *download = new HelperDownload({QStringLiteral("https")}, &controller);
    QObject::connect(download, &HelperDownload::finished, &controller, [&controller, download] {
        download->deleteLater();
        controller.downloadDidFinish(download);
    });
    QObject::connect(download, &HelperDownload::failed, &controller,
                     [&controller, download](const QString &description, const QString &url) {
                         download->deleteLater();
                         controller.downloadDidFailWithError(download, description, url);
                     });
    download->start(QUrl(QStringLiteral(BRINDLEWICK_HELPER_URL)), scriptURL.toLocalFile(),
                    QByteArrayLiteral(BRINDLEWICK_HELPER_SHA256));
    return download;
}

void HWAppDelegate::downloadDidFinish(QObject *)
{
    platform.log.info(lcApp(), QStringLiteral("downloadDidFinish"));
    const QString path = scriptURL.toLocalFile();
    if (QFileInfo::exists(path)) {
        platform.log.info(lcApp(), QStringLiteral("Script successfully installed"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
        AlertSpec done;
        done.message = QStringLiteral("Setup Successful!");
        done.defaultButton = QStringLiteral("OK");
        done.informativeText = QStringLiteral(
            "Brindlewick will now quit. Just start it again and everything will be set up.");
        done.icon = applicationIconImage();
        platform.alert.runModal(done);
        FoundScript = true;
        initFinalize();
    } else {
        platform.log.info(lcApp(), QStringLiteral("Error installing script"));
        platform.alert.runModal(setupFailedAlert());
    }
    platform.application.terminate();
}

void HWAppDelegate::downloadDidFailWithError(QObject *, const QString &localizedDescription,
                                             const QString &failingUrl)
{
    platform.log.info(
        lcApp(),
        QStringLiteral("Download failed! Error - %1 %2").arg(localizedDescription, failingUrl));
    platform.log.info(lcApp(), QStringLiteral("Error installing script"));
    platform.alert.runModal(setupFailedAlert());
    platform.application.terminate();
}
