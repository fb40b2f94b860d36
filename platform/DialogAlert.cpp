/*
 * Shows an alert as a dialog built afresh for each call, and returns the answer of the button that
 * closed it. The layout is filled from top to bottom with the message, the informative text, the
 * borrowed accessory view and the row of buttons. The nested event loop then runs between the run
 * loop's beginTracking and endTracking, and the click handlers leave the result in a local
 * variable.
 */
#include "platform/DialogAlert.h"

#include "platform/RunLoop.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this the label would guess the format, and text that looks like markup would be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Lends the caller's accessory view to the dialog and hands it back to its parent afterwards.
class AccessoryLoan
{
public:
    AccessoryLoan(QWidget *view, QBoxLayout *layout) : view(view)
    {
        if (!view)
            return;
        previousParent = view->parentWidget();
        // This is the view's own hidden state; isVisible would also be false when merely an
        // ancestor is hidden.
        wasHidden = view->isHidden();
        // Adding the view to a layout already installed in the dialog makes the dialog its parent,
        // so the old parent is noted first.
        layout->addWidget(view);
        view->show();
    }
    ~AccessoryLoan()
    {
        if (!view)
            return;
        // Changing the parent hides a widget, so its earlier state is restored after this call,
        // not before.
        view->setParent(previousParent);
        view->setHidden(wasHidden);
    }

private:
    // Both pointers turn null if their widget is destroyed while the dialog is open, so the
    // destructor never touches a dead view or parent.
    QPointer<QWidget> view;
    QPointer<QWidget> previousParent;
    bool wasHidden = true;
};

} // namespace

int DialogAlert::runModal(const AlertSpec &content)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QApplication::applicationDisplayName());
    auto *row = new QHBoxLayout(&dialog);

    const QIcon icon = content.icon.isNull() ? QApplication::windowIcon() : content.icon;
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(&dialog);
        const int extent = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize) * 3 / 2;
        iconLabel->setPixmap(icon.pixmap(extent, extent));
        row->addWidget(iconLabel, 0, Qt::AlignTop);
    }

    auto *column = new QVBoxLayout;
    row->addLayout(column, 1);
    QLabel *message = textLabel(content.message, &dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    column->addWidget(message);
    if (!content.informativeText.isEmpty())
        column->addWidget(textLabel(content.informativeText, &dialog));
    // Declared after the dialog and so destroyed before it: the view is back with its parent by
    // the time the dialog deletes its children.
    const AccessoryLoan loan(content.accessoryView, column);

    // Escape and the window's close button choose the alternate button, else the default.
    int answer = content.alternateButton.isEmpty() ? DefaultButton : AlternateButton;
    auto *buttons = new QHBoxLayout;
    column->addLayout(buttons);
    const auto addButton = [&](const QString &title, int buttonAnswer) {
        auto *button = new QPushButton(title, &dialog);
        // Push buttons in a dialog are auto-default, so a focused one would take over Enter; with
        // this off, Enter stays with the default button.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&answer, &dialog, buttonAnswer] {
            // The answer is carried here, not in the result of exec: each button accepts the
            // dialog, whatever it stands for.
            answer = buttonAnswer;
            dialog.accept();
        });
        buttons->addWidget(button);
        return button;
    };
    if (!content.otherButton.isEmpty())
        addButton(content.otherButton, OtherButton);
    // The stretch keeps the other button at one end of the row, apart from the alternate and
    // default buttons.
    buttons->addStretch(1);
    if (!content.alternateButton.isEmpty())
        addButton(content.alternateButton, AlternateButton);
    const QString defaultTitle = content.defaultButton.isEmpty()
                                     ? QCoreApplication::translate("Alert", "OK")
                                     : content.defaultButton;
    QPushButton *defaultButton = addButton(defaultTitle, DefaultButton);
    defaultButton->setDefault(true);
    defaultButton->setFocus();

    runLoop.beginTracking();
    dialog.exec();
    runLoop.endTracking();
    return answer;
}
