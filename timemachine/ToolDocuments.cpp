#include "timemachine/ToolDocuments.h"

#include "timemachine/PropertyList.h"

#include <QStringDecoder>

namespace {

const QString statusKey = QStringLiteral("Status");
const QString runningKey = QStringLiteral("Running");
const QString percentKey = QStringLiteral("Percent");
const QString progressKey = QStringLiteral("Progress");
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

// Current macOS nests "Percent" in "Progress"; the older top-level one wins where both are.
void liftNestedPercent(QVariantMap &document)
{
    if (document.contains(percentKey))
        return;
    const QVariant progress = document.value(progressKey);
    if (progress.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap nested = progress.toMap();
    if (nested.contains(percentKey))
        document.insert(percentKey, nested.value(percentKey));
}

} // namespace

QVariantMap backupStatusFromToolOutput(const QByteArray &output)
{
    std::optional<QVariantMap> parsed = parsePropertyListDictionary(output);
    if (!parsed || !parsed->contains(runningKey))
        parsed = repairedDocument(output);
    QVariantMap document = parsed.value_or(QVariantMap());
    liftNestedPercent(document);
    // How the last backup ended, for the health line; read, and checked, by the status menu.
    // Beside it, a disk that is away and the last check of the backups.
    const auto withLastResult = [&document](QVariantMap record) {
        for (const QString &key :
             {lastResultKey, QStringLiteral("DestinationAway"),
              QStringLiteral("DestinationAwayName"), QStringLiteral("LastVerification")})
            if (document.contains(key))
                record.insert(key, document.value(key));
        return record;
    };

    if (propertyListInteger(document.value(QStringLiteral("Stopping"))) == 1)
        return withLastResult({{statusKey, QStringLiteral("Stopping")}});
    if (propertyListInteger(document.value(runningKey)) != 1)
        return withLastResult({{statusKey, QStringLiteral("Idle")}});

    QVariantMap record{{statusKey, QStringLiteral("Running")}};
    // Each entry only makes sense with the ones before it, so copying stops at the first gap.
    for (const QString &key : {QStringLiteral("BackupPhase"), percentKey, progressKey}) {
        if (!document.contains(key))
            break;
        record.insert(key, document.value(key));
    }
    return withLastResult(record);
}

std::optional<QVariantList> destinationsFromToolOutput(const QByteArray &output)
{
    const std::optional<QVariantMap> document = parsePropertyListDictionary(output);
    if (!document)
        return std::nullopt;
    const QVariant destinations = document->value(QStringLiteral("Destinations"));
    if (destinations.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return destinations.toList();
}
