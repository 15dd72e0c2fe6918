// Translucent windows through the lazily bound SetLayeredWindowAttributes.
#include "Composants/LayeredWindow.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

using namespace composants;

namespace {

ui::UniqueWindow PopupWindow() {
    // The initialiser of this static runs on the first call, so the class is registered once per
    // process and later windows reuse its name.
    static const wchar_t* className = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TilescapeLayeredTest";
        RegisterClassW(&windowClass);
        return L"TilescapeLayeredTest";
    }();
    return ui::UniqueWindow(CreateWindowExW(0, className, L"layered", WS_POPUP | WS_VISIBLE, 10, 10, 50, 40,
                                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

bool Layered(HWND window) {
    // The style bit is read from the window itself, because GetLayeredWindowAttributes has no
    // attributes to give once the layer is gone.
    return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

} // namespace

TEST(SetWindowAlpha, SetsTheAlphaAsAShareOf255AndZeroRemovesTheLayer) {
    ASSERT_TRUE(LayeredWindowsAvailable());
    ui::UniqueWindow window = PopupWindow();
    ASSERT_TRUE(window);
    struct Case {
        BYTE percent, alpha;
    } cases[] = {{50, 127}, {1, 2}, {100, 255}, {99, 252}, {200, 255}};
    for (const Case& c : cases) {
        EXPECT_TRUE(SetWindowAlpha(window.get(), c.percent));
        ASSERT_TRUE(Layered(window.get())) << int(c.percent);
        COLORREF key = 1;
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(window.get(), &key, &alpha, &flags));
        EXPECT_EQ(alpha, c.alpha) << int(c.percent);
        // Equality, not a bit test: LWA_COLORKEY must not be set along with the alpha.
        EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    }
    EXPECT_TRUE(SetWindowAlpha(window.get(), 0));
    EXPECT_FALSE(Layered(window.get()));
    EXPECT_TRUE(SetWindowAlpha(window.get(), 0)); // already opaque: stays so
    EXPECT_FALSE(Layered(window.get()));
}
