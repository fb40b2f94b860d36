#include "app/HWAppDelegate.h"

#include "timemachine/PropertyList.h"

#include <QStringDecoder>

namespace {

const QString statusKey = QStringLiteral("Status");
const QString runningKey = QStringLiteral("Running");
const QString lastResultKey = QStringLiteral("LastResult");

// Some tool versions print a "DateOfStateChange" key without a value, which no parser
// accepts; giving every such key a value makes the rest of the document readable.
std::optional<QVariantMap> repairedDocument(const QByteArray &output)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(output);
    if (decoder.hasError())
        return std::nullopt;
    text.replace(QStringLiteral("<key>DateOfStateChange</key>"),
                 QStringLiteral("<key>DateOfStateChange</key><integer>0</integer>"));
    return parsePropertyListDictionary(text.toUtf8());
}

QVariantMap condensedStatus(const QVariantMap &document)
{
    if (propertyListInteger(document.value(QStringLiteral("Stopping"))) == 1)
        return {{statusKey, QStringLiteral("Stopping")}};
    if (propertyListInteger(document.value(runningKey)) != 1)
        return {{statusKey, QStringLiteral("Idle")}};

    QVariantMap record{{statusKey, QStringLiteral("Running")}};
    // Each entry only makes sense with the ones before it, so copying stops at the first gap.
    for (const QString &key :
         {QStringLiteral("BackupPhase"), QStringLiteral("Percent"), QStringLiteral("Progress")}) {
        if (!document.contains(key))
            break;
        record.insert(key, document.value(key));
    }
    return record;
}

} // namespace

std::optional<QVariantMap> HWAppDelegate::BackupStatus()
{
    if (!FoundScript)
        return std::nullopt;
    return backupStatusFromOutput(
        runScriptTask({QStringLiteral("status"), QStringLiteral("-X")}, false).output);
}

QVariantMap HWAppDelegate::backupStatusFromOutput(const QByteArray &output)
{
    std::optional<QVariantMap> parsed = parsePropertyListDictionary(output);
    if (!parsed || !parsed->contains(runningKey))
        parsed = repairedDocument(output);
    const QVariantMap document = parsed.value_or(QVariantMap());
    QVariantMap record = condensedStatus(document);
    // How the last backup ended, for the health line; read, and checked, by the status menu.
    if (document.contains(lastResultKey))
        record.insert(lastResultKey, document.value(lastResultKey));
    return record;
}
