#pragma once

#include <QKeySequence>
#include <QList>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

// Checks that every shown push button in the pane has a mnemonic that no other one there has;
// returns how many it checked, so that a test can tell it found the pane's own buttons.
inline int expectOwnMnemonics(QWidget *pane, const char *name)
{
    int buttons = 0;
    QList<QKeySequence> keys;
    for (auto *button : pane->findChildren<QPushButton *>()) {
        if (button->isHidden())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        EXPECT_FALSE(key.isEmpty()) << name << ": " << button->text().toStdString();
        EXPECT_FALSE(keys.contains(key)) << name << ": " << button->text().toStdString();
        keys.append(key);
        ++buttons;
    }
    return buttons;
}
