/*
 * Stores and finds pop-up entries by a qint64 in their item data, so callers depend on neither
 * title nor position.
 */
#include "settings/PopUpEntries.h"

void appendEntry(QComboBox *list, const QString &title, qint64 tag)
{
    if (list)
        list->addItem(title, QVariant::fromValue(tag));
}

void selectTag(QComboBox *list, qint64 tag)
{
    // findData() gives -1 for an unknown tag, and index -1 clears the selection.
    if (list)
        list->setCurrentIndex(list->findData(QVariant::fromValue(tag)));
}

std::optional<qint64> selectedTag(const QComboBox *list)
{
    if (!list || list->currentIndex() < 0)
        return std::nullopt;
    return list->currentData().toLongLong();
}
