// Timers: ticks on the thread that started them while enabled, none after stopping or
// destruction, and a handler may stop or delete its own timer.
#include "UiTestSupport.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui_test;

TEST(Timer, TicksOnTheUiThreadOnlyWhileEnabled) {
    int ticks = 0;
    DWORD thread = 0;
    ui::Timer timer(20, [&] {
        ++ticks;
        thread = GetCurrentThreadId();
    });
    EXPECT_FALSE(timer.Enabled());
    PumpFor(100);
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(thread, GetCurrentThreadId());

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    const int stopped = ticks;
    PumpFor(150);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, NoTickReachesADestroyedTimer) {
    int ticks = 0;
    auto timer = std::make_unique<ui::Timer>(
        10, [&] { ++ticks; }, true);
    // Let WM_TIMER messages queue up without dispatching them, then destroy.
    Sleep(50);
    timer.reset();
    PumpFor(100);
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
    PumpFor(60);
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
    PumpFor(60);
    EXPECT_EQ(stops, 2);
}
