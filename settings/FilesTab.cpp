/*
 * Waits with an event filter for the page's first Show event, then makes the client and the pane
 * and lets the filter delete itself.
 */
#include "settings/FilesTab.h"

#include "settings/FilesPane.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace {

class FirstShowFiller : public QObject
{
public:
    FirstShowFiller(QWidget *page, std::function<std::unique_ptr<FilesClient>()> makeClient)
        : QObject(page), page(page), makeClient(std::move(makeClient))
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == page && event->type() == QEvent::Show) {
            // deleteLater() acts only later, so the filter is removed now to keep another Show
            // from adding a second pane.
            page->removeEventFilter(this);
            auto *pane = new FilesPane(makeClient(), page);
            pane->setObjectName(QStringLiteral("FilesPane"));
            if (page->layout())
                page->layout()->addWidget(pane);
            // A child made after its parent became visible stays hidden until it is shown.
            pane->show();
            deleteLater();
        }
        return false;
    }

private:
    QWidget *page;
    std::function<std::unique_ptr<FilesClient>()> makeClient;
};

} // namespace

void fillFilesTabOnFirstShow(QWidget *page,
                             std::function<std::unique_ptr<FilesClient>()> makeClient)
{
    if (page && makeClient)
        new FirstShowFiller(page, std::move(makeClient));
}
