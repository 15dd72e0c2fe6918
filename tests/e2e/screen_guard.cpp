// Every end-to-end test starts on the screen the test prefix was made with. The tests that change
// the screen size put it back themselves and wait for it; should one fail to, the size is put back
// here before the next test, and the log says which test left it, rather than every later test
// failing on points that lie outside a smaller desktop.
#include "ProgramUnderTest.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

bool ScreenAsMade() {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    return desktop.left == 0 && desktop.top == 0 && desktop.right == kWidth && desktop.bottom == kHeight &&
           EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmPelsWidth == kWidth &&
           mode.dmPelsHeight == kHeight;
}

class ScreenGuard : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        if (ScreenAsMade())
            return;
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        std::fprintf(stderr, "%s.%s left the desktop at %ldx%ld: putting it back to %dx%d\n",
                     test.test_suite_name(), test.name(), desktop.right - desktop.left,
                     desktop.bottom - desktop.top, kWidth, kHeight);
        e2e::PutScreenBack();
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenGuard);
    return true;
}();

} // namespace

namespace e2e {

LONG ChangeScreenTo(DWORD width, DWORD height, DWORD flags) {
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsW(&mode, flags);
}

bool PutScreenBack() {
    // The desktop window can keep the old size while the display already reports the new one: a
    // change to the same mode is then a no-op unless it is forced, and the last try goes through
    // another size first.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (ScreenAsMade())
            return true;
        if (attempt == 2)
            ChangeScreenTo(800, 600, CDS_RESET);
        ChangeScreenTo(kWidth, kHeight, attempt == 0 ? 0 : CDS_RESET);
        if (WaitFor(ScreenAsMade, std::chrono::seconds(5)))
            return true;
    }
    return ScreenAsMade();
}

} // namespace e2e
