#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

// The strip along the window's edge: one mark per backup, placed by its time (newest at the
// top), the chosen one highlighted. A click chooses the nearest mark; Up/Down, Page Up/Down,
// Home and End move between them.
class TimelineStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineStrip(QWidget *parent = nullptr);

    void setDates(const QList<QDateTime> &dates); // in the order of the window's list
    void setCurrent(int index);
    int current() const { return currentIndex; }
    QSize sizeHint() const override { return {28, 200}; }

    // Where mark `index` is drawn (for tests and the accessibility description).
    int markY(int index) const;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);

    QList<QDateTime> dates;
    int currentIndex = -1;
};
