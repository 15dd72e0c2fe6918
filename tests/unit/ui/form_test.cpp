// Forms: class and styles from the options, dispatch to the object, showing without activation,
// destruction from either side, and no handles left behind.
#include "UiTestSupport.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace ui_test;

namespace {

// Creates forms from different options and checks the real windows through Win32 calls, not just
// what the form objects say. The derived form counts two kinds of message, throws on a third and
// passes the rest on, which shows which object a message reached and what became of its answer.
// Sent messages are answered within the call, while changes of foreground and painting take time
// and are waited for by pumping.
class CountingForm : public ui::Form {
  public:
    using Form::Form;
    int appMessages = 0;
    int destroyed = 0;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_APP) {
            ++appMessages;
            // Default handling answers 0 to WM_APP, so 42 at the sender proves that this result
            // travelled back.
            return 42;
        }
        if (message == WM_APP + 1)
            throw std::runtime_error("handler failed");
        // Only counted, not swallowed: the message goes on to the default handling below.
        if (message == WM_DESTROY)
            ++destroyed;
        return DefaultHandling(message, wParam, lParam);
    }
};

// The buffer starts zeroed, so a failed call gives an empty string.
std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

LONG_PTR Style(HWND window) {
    return GetWindowLongPtrW(window, GWL_STYLE);
}

LONG_PTR ExStyle(HWND window) {
    return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

} // namespace

TEST(Form, ClassNameCaptionAndStylesFollowTheOptions) {
    ui::UniqueWindow owner = PlainWindow({0, 0, 50, 50});
    // The rows are a borderless tool window, a framed topmost window, and a child that leaves the
    // class name empty.
    struct Case {
        const wchar_t* className;
        bool borderless, toolWindow, topmost, child;
    } cases[] = {
        {L"TTILESCAPE", true, true, false, false},
        {L"TestFramed", false, false, true, false},
        {L"", true, false, false, true},
    };
    for (const Case& c : cases) {
        ui::FormOptions options;
        options.className = c.className;
        options.caption = L"TILESCAPE";
        options.borderless = c.borderless;
        options.toolWindow = c.toolWindow;
        options.topmost = c.topmost;
        options.child = c.child;
        // One field serves two roles, checked below: the parent of a child form, the owner of a
        // top-level one.
        options.owner = owner.get();
        options.bounds = {10, 20, 310, 170};
        ui::Form form(options);
        const HWND window = form.Handle();
        SCOPED_TRACE(c.className);
        ASSERT_TRUE(IsWindow(window));
        if (*c.className) {
            EXPECT_EQ(ClassOf(window), c.className);
        }
        wchar_t caption[64] = {};
        GetWindowTextW(window, caption, 64);
        EXPECT_STREQ(caption, L"TILESCAPE");
        // A window is either a popup or a child, so the third row, borderless and a child, must
        // not have WS_POPUP.
        EXPECT_EQ((Style(window) & WS_POPUP) != 0, c.borderless && !c.child);
        // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so a borderless form must
        // have neither.
        EXPECT_EQ((Style(window) & WS_CAPTION) != 0, !c.borderless);
        EXPECT_EQ((Style(window) & WS_CHILD) != 0, c.child);
        EXPECT_EQ((ExStyle(window) & WS_EX_TOOLWINDOW) != 0, c.toolWindow);
        EXPECT_EQ((ExStyle(window) & WS_EX_TOPMOST) != 0, c.topmost);
        EXPECT_FALSE(form.Visible());
        if (c.child) {
            EXPECT_EQ(GetParent(window), owner.get());
        } else {
            EXPECT_EQ(GetWindow(window, GW_OWNER), owner.get());
            const RECT bounds = form.Bounds();
            EXPECT_EQ(bounds.left, 10);
            EXPECT_EQ(bounds.top, 20);
            EXPECT_EQ(bounds.right - bounds.left, 300);
            EXPECT_EQ(bounds.bottom - bounds.top, 150);
        }
    }
}

TEST(Form, MessagesReachTheObjectAndFromHandleFindsIt) {
    CountingForm first(ui::FormOptions{}), second(ui::FormOptions{});
    EXPECT_EQ(SendMessageW(first.Handle(), WM_APP, 0, 0), 42);
    EXPECT_EQ(first.appMessages, 1);
    // Both forms have the same options, so only the window handle can tell their objects apart.
    EXPECT_EQ(second.appMessages, 0);
    EXPECT_EQ(ui::Form::FromHandle(first.Handle()), &first);
    EXPECT_EQ(ui::Form::FromHandle(second.Handle()), &second);

    // A window of this process that no Form made; the desktop window and a null handle must give
    // null as well.
    ui::UniqueWindow foreign = PlainWindow({0, 0, 10, 10});
    EXPECT_EQ(ui::Form::FromHandle(foreign.get()), nullptr);
    EXPECT_EQ(ui::Form::FromHandle(GetDesktopWindow()), nullptr);
    EXPECT_EQ(ui::Form::FromHandle(nullptr), nullptr);
}

TEST(Form, AnExceptionInAHandlerStaysInTheWindowProcedure) {
    CountingForm form(ui::FormOptions{});
    // The handler runs inside this call, so an exception that got out of the window procedure
    // would surface here.
    EXPECT_NO_THROW(SendMessageW(form.Handle(), WM_APP + 1, 0, 0));
    EXPECT_EQ(SendMessageW(form.Handle(), WM_APP, 0, 0), 42); // still working
}

TEST(Form, ShowWithoutActivationLeavesTheForegroundAlone) {
    ui::FormOptions options;
    options.bounds = {100, 100, 300, 200};
    ui::Form active(options);
    active.Show(true);
    // Activation may take a while, and the check below means nothing unless this form really has
    // the foreground first.
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == active.Handle(); }));

    options.bounds = {150, 150, 250, 250};
    ui::Form quiet(options);
    quiet.Show(false);
    // Gives a wrongly requested activation the chance to take effect before the foreground is
    // checked.
    ASSERT_TRUE(testing_support::PumpPosted());
    EXPECT_TRUE(quiet.Visible());
    EXPECT_EQ(GetForegroundWindow(), active.Handle());

    quiet.Show(true);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == quiet.Handle(); }));
    quiet.Hide();
    EXPECT_FALSE(quiet.Visible());
}

TEST(Form, MoveCaptionAndZOrder) {
    ui::FormOptions options;
    ui::Form lower(options), upper(options);
    lower.Show();
    upper.Show();
    // Move takes a position and a size, while Bounds gives edges: 30 + 120 = 150 and 40 + 80 =
    // 120.
    upper.Move(30, 40, 120, 80);
    const RECT bounds = upper.Bounds();
    EXPECT_EQ(bounds.left, 30);
    EXPECT_EQ(bounds.top, 40);
    EXPECT_EQ(bounds.right, 150);
    EXPECT_EQ(bounds.bottom, 120);

    upper.SetCaption(L"renamed");
    wchar_t caption[32] = {};
    GetWindowTextW(upper.Handle(), caption, 32);
    EXPECT_STREQ(caption, L"renamed");

    lower.PlaceInZOrder(HWND_TOPMOST);
    EXPECT_TRUE(ExStyle(lower.Handle()) & WS_EX_TOPMOST);
    lower.PlaceInZOrder(HWND_NOTOPMOST);
    EXPECT_FALSE(ExStyle(lower.Handle()) & WS_EX_TOPMOST);
    upper.PlaceInZOrder(HWND_BOTTOM);
    // Above `upper` in the z-order now: walking down from `lower` meets it.
    HWND below = lower.Handle();
    // GW_HWNDNEXT goes down the z-order and gives null after the bottom window, so the walk ends
    // even if `upper` is not below.
    while (below && below != upper.Handle())
        below = GetWindow(below, GW_HWNDNEXT);
    EXPECT_EQ(below, upper.Handle());
}

TEST(Form, DestroyedFromEitherSideTheObjectBecomesAnEmptyShell) {
    CountingForm parent(ui::FormOptions{});
    ui::FormOptions childOptions;
    childOptions.child = true;
    childOptions.owner = parent.Handle();
    auto child = std::make_unique<CountingForm>(childOptions);
    // Kept apart because the object's own handle is null once the window is gone.
    const HWND childWindow = child->Handle();

    parent.Destroy();
    EXPECT_EQ(parent.Handle(), nullptr);
    EXPECT_EQ(parent.destroyed, 1);
    // The parent took its child with it; the child object knows and does not destroy again.
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_EQ(child->Handle(), nullptr);
    EXPECT_EQ(child->destroyed, 1);
    EXPECT_FALSE(child->Visible());
    // With no window left, these calls and the destructor after them must simply do nothing.
    child->Show();
    child->Move(0, 0, 5, 5);
    child.reset();

    CountingForm outside(ui::FormOptions{});
    // Destroyed past the object, which can learn of it only through the messages its window
    // receives.
    DestroyWindow(outside.Handle());
    EXPECT_EQ(outside.Handle(), nullptr);
}

TEST(Form, BackgroundColourFillsTheClientArea) {
    ui::FormOptions options;
    options.bounds = {200, 200, 260, 240};
    options.background = RGB(10, 200, 30);
    // Keeps ordinary windows from covering the pixels, which are read from the screen.
    options.topmost = true;
    ui::Form form(options);
    form.Show();
    // The picture is captured afresh on each try, since the form may not be painted yet on the
    // first.
    ASSERT_TRUE(PumpUntil([&] {
        ui::DibBitmap pixels = CapturePixels(form.Handle());
        return PixelAt(pixels, 30, 20) == RGB(10, 200, 30);
    }));
}

TEST(Form, CreatingAndDestroyingFormsLeavesNoHandles) {
    auto cycle = [] {
        ui::FormOptions options;
        options.className = L"TestLeakForm";
        options.bounds = {0, 0, 40, 40};
        ui::Form form(options);
        form.Show();
        // Paints at once, so that each round also goes through the painting code.
        UpdateWindow(form.Handle());
        PumpFor(0);
    };
    // Anything made on first use and kept, such as a window class, is in the counts from here on.
    cycle();
    const unsigned gdi = GdiObjects(), user = UserObjects();
    // One object lost per round would show as a difference of 30.
    for (int i = 0; i < 30; ++i)
        cycle();
    EXPECT_EQ(GdiObjects(), gdi);
    EXPECT_EQ(UserObjects(), user);
}
