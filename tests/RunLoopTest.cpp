#include "platform/QtRunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until the condition holds or a generous bound passes.
bool spinUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound = 3s)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > bound.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void spinFor(std::chrono::milliseconds duration)
{
    spinUntil([] { return false; }, duration);
}

TEST(QtRunLoop, FirstFiringIsOnePeriodAfterCreationAndOnlyWhenAttached)
{
    QtRunLoop loop;
    int attachedFirings = 0;
    int unattachedFirings = 0;
    QElapsedTimer sinceCreation;
    sinceCreation.start();
    auto attached = loop.createTimer(80ms, [&] { ++attachedFirings; });
    auto unattached = loop.createTimer(10ms, [&] { ++unattachedFirings; });
    EXPECT_FALSE(attached->isScheduled());
    loop.addTimer(attached, RunLoopMode::Default);
    EXPECT_TRUE(attached->isScheduled());

    ASSERT_TRUE(spinUntil([&] { return attachedFirings == 1; }));
    EXPECT_GE(sinceCreation.elapsed(), 75);
    ASSERT_TRUE(spinUntil([&] { return attachedFirings == 3; }));
    EXPECT_EQ(unattachedFirings, 0);
    EXPECT_TRUE(unattached->isValid());
}

TEST(QtRunLoop, AttachedAfterItsFirstFiringTimeItFiresAtTheNextTurnThenKeepsItsBeat)
{
    // A long period, so that "at the next turn" and "a period after attaching" stay far
    // apart on a loaded machine.
    constexpr qint64 period = 2000;
    QtRunLoop loop;
    std::vector<qint64> firings;
    QElapsedTimer sinceCreation;
    sinceCreation.start();
    auto timer = loop.createTimer(std::chrono::milliseconds(period),
                                  [&] { firings.push_back(sinceCreation.elapsed()); });
    while (sinceCreation.elapsed() <= period + 100) // past its first firing time, unattached
        QThread::msleep(10);
    const qint64 attached = sinceCreation.elapsed();
    loop.addTimer(timer, RunLoopMode::Common);
    ASSERT_TRUE(spinUntil([&] { return !firings.empty(); }, 10s));
    // At the next turn, not a period after attaching.
    EXPECT_LT(firings[0], attached + period / 2);
    ASSERT_TRUE(spinUntil([&] { return firings.size() == 2; }, 10s));
    EXPECT_GE(firings[1], 2 * period - 5); // on the beat of creation + 2 periods
}

TEST(QtRunLoop, TrackingHoldsDefaultTimersWhichFireOnceWhenTheOutermostTrackingEnds)
{
    QtRunLoop loop;
    int defaultFirings = 0;
    int commonFirings = 0;
    auto defaultTimer = loop.createTimer(60ms, [&] { ++defaultFirings; });
    auto commonTimer = loop.createTimer(60ms, [&] { ++commonFirings; });
    loop.addTimer(defaultTimer, RunLoopMode::Default);
    loop.addTimer(commonTimer, RunLoopMode::Common);

    loop.beginTracking();
    loop.beginTracking();
    // Common timers fire in nested loops too, as a modal dialog runs one; it ends after two
    // of their firings, or at a generous bound.
    QEventLoop nested;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &nested, [&] {
        if (commonFirings >= 2)
            nested.quit();
    });
    check.start(5ms);
    QTimer::singleShot(10s, &nested, &QEventLoop::quit);
    nested.exec();
    check.stop();
    EXPECT_GE(commonFirings, 2);
    loop.endTracking();
    spinFor(100ms);
    EXPECT_EQ(defaultFirings, 0);

    loop.endTracking();
    ASSERT_TRUE(spinUntil([&] { return defaultFirings > 0; }));
    EXPECT_EQ(defaultFirings, 1); // the missed beats count once
    ASSERT_TRUE(spinUntil([&] { return defaultFirings == 3; }));
}

TEST(QtRunLoop, InvalidateStopsTheTimerForGood)
{
    QtRunLoop loop;
    int firings = 0;
    auto timer = loop.createTimer(20ms, [&] { ++firings; });
    loop.addTimer(timer, RunLoopMode::Default);
    ASSERT_TRUE(spinUntil([&] { return firings == 1; }));
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(timer->isScheduled());
    loop.addTimer(timer, RunLoopMode::Default);
    EXPECT_FALSE(timer->isScheduled());
    spinFor(150ms);
    EXPECT_EQ(firings, 1);
}

// The loop keeps an attached timer alive: its owner may replace it from inside its action.
TEST(QtRunLoop, ATimerMayInvalidateAndDropItselfFromItsAction)
{
    QtRunLoop loop;
    int firings = 0;
    std::shared_ptr<Timer> timer;
    timer = loop.createTimer(20ms, [&] {
        ++firings;
        timer->invalidate();
        timer.reset();
    });
    loop.addTimer(timer, RunLoopMode::Common);
    ASSERT_TRUE(spinUntil([&] { return firings == 1; }));
    spinFor(100ms);
    EXPECT_EQ(firings, 1);

    int keptFirings = 0;
    auto kept = loop.createTimer(20ms, [&] { ++keptFirings; });
    loop.addTimer(kept, RunLoopMode::Common);
    std::weak_ptr<Timer> watch = kept;
    kept.reset();
    ASSERT_TRUE(spinUntil([&] { return keptFirings == 2; }));
    watch.lock()->invalidate();
    spinFor(20ms);
    EXPECT_TRUE(watch.expired());
}

} // namespace
