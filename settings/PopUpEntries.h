#pragma once

#include <QComboBox>
#include <QString>
#include <optional>

// Pop-up entries carry the value they stand for as their tag (item data, qint64).
// An absent list makes every call do nothing.

void appendEntry(QComboBox *list, const QString &title, qint64 tag);
// Selects the entry with the tag; none is selected when no entry carries it.
void selectTag(QComboBox *list, qint64 tag);
// The selected entry's tag; nothing when the list is absent or nothing is selected.
std::optional<qint64> selectedTag(const QComboBox *list);
