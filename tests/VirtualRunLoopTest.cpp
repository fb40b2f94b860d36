/*
 * Checks the virtual run loop, in which time passes only when a test advances it. Timers are made,
 * attached in a mode and run by advancing the loop; their firings are recorded in whole seconds
 * since the start and compared as lists. The modes are the main subject: Default timers wait
 * during tracking or an open alert, while Common ones go on.
 */
#include "tests/support/ScriptedAlert.h"
#include "tests/support/VirtualRunLoop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct VirtualLoop : testing::Test
{
    // Declared before the loop and the start time, which are both initialised from it.
    VirtualClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    VirtualRunLoop loop{clock};
    QDateTime start = clock.now();

    std::shared_ptr<Timer> recordingTimer(std::chrono::milliseconds period, QList<qint64> &firings)
    {
        // The list is captured by reference and must outlive the timer's last firing.
        return loop.createTimer(period, [this, &firings] {
            firings.append(start.msecsTo(clock.now()) / 1000);
        });
    }
};

TEST_F(VirtualLoop, FirstFiringIsOnePeriodAfterCreationThenEveryPeriod)
{
    QList<qint64> firings;
    auto timer = recordingTimer(10s, firings);
    loop.addTimer(timer, RunLoopMode::Default);
    loop.advance(35s);
    EXPECT_EQ(firings, (QList<qint64>{10, 20, 30}));
}

TEST_F(VirtualLoop, TimerAttachedAfterItWasDueFiresAtOnceThenKeepsItsBeat)
{
    QList<qint64> firings;
    auto timer = recordingTimer(2s, firings);
    // The timer was due at 2 and 4 but is not attached until 5. It fires then, and goes on at 6
    // and 8, still counted from its creation and not from the late firing.
    loop.advance(5s);
    EXPECT_TRUE(firings.isEmpty()); // unattached timers never fire
    loop.addTimer(timer, RunLoopMode::Common);
    loop.runPending();
    loop.advance(3s);
    EXPECT_EQ(firings, (QList<qint64>{5, 6, 8}));
}

TEST_F(VirtualLoop, TrackingHoldsDefaultModeTimersAndFiresThemOnceAfterwards)
{
    QList<qint64> held;
    QList<qint64> common;
    auto defaultTimer = recordingTimer(10s, held);
    auto commonTimer = recordingTimer(10s, common);
    loop.addTimer(defaultTimer, RunLoopMode::Default);
    loop.addTimer(commonTimer, RunLoopMode::Common);
    loop.beginTracking();
    loop.advance(35s);
    loop.endTracking();
    // The firings missed at 10, 20 and 30 come as a single one at 35; the next regular one, at 40,
    // lies beyond this step.
    loop.advance(1s);
    EXPECT_EQ(common, (QList<qint64>{10, 20, 30}));
    EXPECT_EQ(held, (QList<qint64>{35}));
}

TEST_F(VirtualLoop, CommonTimersFireNestedInsideAnOpenAlert)
{
    ScriptedAlert alert(loop);
    QList<qint64> ticks;
    QList<qint64> refreshes;
    auto scheduler = recordingTimer(60s, ticks);
    auto refresh = recordingTimer(10s, refreshes);
    loop.addTimer(scheduler, RunLoopMode::Common);
    loop.addTimer(refresh, RunLoopMode::Default);
    alert.answerNext(Alert::DefaultButton, 150s);
    // Declared before it is assigned, so that the callback can refer to the timer it belongs to.
    std::shared_ptr<Timer> opener;
    opener = loop.createTimer(5s, [&] {
        // Must come before the alert opens: this is a Common timer, so it would fire again inside
        // the alert and open another.
        opener->invalidate();
        alert.runModal(AlertSpec{"Open"});
    });
    loop.addTimer(opener, RunLoopMode::Common);
    // The alert opens at 5 and stays for 150 seconds, so this short step ends at 155, with the
    // scheduler's firings at 60 and 120 inside it.
    loop.advance(5s);
    EXPECT_EQ(ticks, (QList<qint64>{60, 120}));
    // Held while the alert was open, the refresh fires once as soon as it closes.
    EXPECT_EQ(refreshes, (QList<qint64>{155}));
}

TEST_F(VirtualLoop, InvalidationTakesTheTimerOut)
{
    QList<qint64> firings;
    auto timer = recordingTimer(1s, firings);
    loop.addTimer(timer, RunLoopMode::Common);
    loop.advance(2s);
    timer->invalidate();
    // Attaching an invalidated timer again must not bring it back to life.
    loop.addTimer(timer, RunLoopMode::Common);
    loop.advance(5s);
    EXPECT_EQ(firings, (QList<qint64>{1, 2}));
    EXPECT_EQ(loop.scheduledTimerCount(), 0);
}

} // namespace
