// Timers: ticks on the thread that started them while enabled, none after stopping or
// destruction, and a handler may stop or delete its own timer.
#include "UiTestSupport.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui_test;

// A second timer of the same interval ticking a few times: a timer that could tick on this thread
// has had its turns by then, so a silent one is silent for good reason.
void LetAnotherTimerTick(UINT interval) {
    ASSERT_TRUE(testing_support::PumpTimerTurns(interval, 3));
}

TEST(Timer, TicksOnTheUiThreadOnlyWhileEnabled) {
    int ticks = 0;
    DWORD thread = 0;
    ui::Timer timer(20, [&] {
        ++ticks;
        thread = GetCurrentThreadId();
    });
    EXPECT_FALSE(timer.Enabled());
    LetAnotherTimerTick(20);
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(thread, GetCurrentThreadId());

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    const int stopped = ticks;
    LetAnotherTimerTick(20);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, NoTickReachesADestroyedTimer) {
    int ticks = 0;
    auto timer = std::make_unique<ui::Timer>(
        10, [&] { ++ticks; }, true);
    // Wait until a tick is due without dispatching it, then destroy.
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, QS_TIMER), WAIT_OBJECT_0);
    timer.reset();
    LetAnotherTimerTick(10);
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, AHandlerMayStopOrDeleteItsOwnTimer) {
    int ticks = 0;
    std::unique_ptr<ui::Timer> once;
    once = std::make_unique<ui::Timer>(10, [&] {
        ++ticks;
        once.reset();
    });
    once->SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return once == nullptr; }));
    LetAnotherTimerTick(10);
    EXPECT_EQ(ticks, 1);

    int stops = 0;
    ui::Timer* self = nullptr;
    ui::Timer stopping(10, [&] {
        ++stops;
        self->SetEnabled(false);
    });
    self = &stopping;
    stopping.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return stops == 1; }));
    EXPECT_FALSE(stopping.Enabled());
    // Started again with another interval, it ticks again.
    stopping.SetInterval(30);
    stopping.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return stops == 2; }));
    LetAnotherTimerTick(30);
    EXPECT_EQ(stops, 2);
}
