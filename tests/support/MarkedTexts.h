#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

// The pseudo-translation puts every translated text between these marks; a text shown without
// them never went through the translation system.
inline const QString pseudoOpenMark = QStringLiteral("\u27e6");

// The texts with words that lack the mark. What carries no words (a dash, a number), a path,
// and an hour as the locale writes it ("3:00 PM") pass: they are data, not texts.
inline QStringList unmarkedTexts(const QStringList &texts)
{
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2}"));
    static const QRegularExpression hour(
        QStringLiteral("^\\d{1,2}:\\d{2}([\\s\\x{202f}\\x{a0}]?[AP]M)?$"));
    QStringList unmarked;
    for (const QString &text : texts)
        if (words.match(text).hasMatch() && !text.startsWith(u'/') &&
            !hour.match(text).hasMatch() && !text.contains(pseudoOpenMark))
            unmarked.append(text);
    return unmarked;
}

// What the user reads of a window: its title, labels, buttons, choices, tabs, column headers,
// hints, and what a screen reader says. Qt's standard buttons come from Qt's own translations; what
// a field holds is data.
inline QStringList shownTexts(QWidget &window)
{
    QStringList texts{window.windowTitle()};
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // A tab bar's scroll buttons are Qt's own, named by Qt's translations.
        if (qobject_cast<QTabBar *>(w->parentWidget()))
            continue;
        texts << w->accessibleName() << w->accessibleDescription() << w->toolTip();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *box = qobject_cast<QGroupBox *>(w))
            texts << box->title();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->placeholderText();
        if (auto *list = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            for (int i = 0; i < view->model()->columnCount(); ++i)
                texts << view->model()->headerData(i, Qt::Horizontal).toString();
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget());
            if (!box || box->standardButton(button) == QDialogButtonBox::NoButton)
                texts << button->text();
        }
    }
    return texts;
}

// Removes every translator installed during a test: the next test starts in English.
struct InstalledTranslations
{
    ~InstalledTranslations()
    {
        for (QTranslator *translator : qApp->findChildren<QTranslator *>())
            delete translator;
    }
};
