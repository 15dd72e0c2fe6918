// Controls: painting through an off-screen buffer at once, no erasing, and the mouse events a
// user's clicks produce, with their Shift state.
#include "UiTestSupport.h"
#include "ui/Control.h"

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>
#include <vector>

using namespace ui_test;

namespace {

// Drives a control with real pointer and key input and with sent messages, then checks what it
// painted and which mouse events it reported. The control under test fills itself with one colour
// and notes how it was last painted. The fixture puts it on a form and writes its mouse callbacks
// to one log, which the tests search while messages are pumped. Since the log keeps growing, a
// test clears it before input whose events must not be mixed with earlier ones.
class SolidControl : public ui::Control {
  public:
    SolidControl(HWND parent, const RECT& bounds, COLORREF colour)
        : Control(parent, bounds), colour_(colour) {}
    int paints = 0;
    DWORD paintedOn = 0; // the kind of device context Paint was given
    RECT paintedClient{};

  protected:
    void Paint(HDC dc, const RECT& client) override {
        ++paints;
        // A memory device context gives OBJ_MEMDC and a window's own gives OBJ_DC, so this tells
        // the buffer from the screen.
        paintedOn = GetObjectType(dc);
        paintedClient = client;
        ui::UniqueBrush brush(CreateSolidBrush(colour_));
        FillRect(dc, &client, brush.get());
    }

  private:
    COLORREF colour_;
};

// Positions are in the control's client coordinates. Moves, enters and leaves carry Left only as a
// filler, and enters and leaves also have zero state and position.
struct Event {
    char kind; // d down, u up, m move, e enter, l leave, 2 double click
    ui::MouseButton button;
    ui::ShiftState state;
    int x, y;
};

// A topmost parent form with one control at client (20, 30), 80 x 40.
struct ControlOnForm {
    ControlOnForm() : form(Options()), control(form.Handle(), {20, 30, 100, 70}, RGB(200, 20, 20)) {
        form.Show();
        // The handlers keep a pointer to this fixture, so it must stay where it was built for as
        // long as the control can call them.
        auto record = [this](char kind) {
            return [this, kind](ui::MouseButton button, ui::ShiftState state, int x, int y) {
                events.push_back({kind, button, state, x, y});
            };
        };
        control.Mouse().down = record('d');
        control.Mouse().up = record('u');
        control.Mouse().doubleClick = record('2');
        control.Mouse().move = [this](ui::ShiftState state, int x, int y) {
            events.push_back({'m', ui::MouseButton::Left, state, x, y});
        };
        control.Mouse().enter = [this] { events.push_back({'e', ui::MouseButton::Left, 0, 0, 0}); };
        control.Mouse().leave = [this] { events.push_back({'l', ui::MouseButton::Left, 0, 0, 0}); };
        UpdateWindow(form.Handle());
    }
    // Static, so that the constructor can call it before any member exists and other tests can
    // build a bare form from it.
    static ui::FormOptions Options() {
        ui::FormOptions options;
        options.topmost = true;
        options.bounds = {300, 300, 500, 420};
        return options;
    }
    POINT Screen(int x, int y) {
        POINT point{x, y};
        ClientToScreen(control.Handle(), &point);
        return point;
    }
    // Waits for an event of this kind; the events before it are dropped unless kept.
    // A copy: pumping may add events and move the ones already there.
    std::optional<Event> WaitFor(char kind) {
        // The loop has no break, so the newest match is returned. The log is not shortened: an
        // event already in it ends the wait at once. The result is empty if the pump gives up
        // first.
        std::optional<Event> found;
        PumpUntil([&] {
            for (const Event& event : events)
                if (event.kind == kind)
                    found = event;
            return found.has_value();
        });
        return found;
    }
    // Members are built in this order and destroyed in reverse: the control needs the form's
    // handle as its parent and goes before the form does.
    ui::Form form;
    SolidControl control;
    std::vector<Event> events;
};

} // namespace

TEST(Control, RepaintPaintsAtOnceThroughAnOffscreenBuffer) {
    ControlOnForm fixture;
    SolidControl& control = fixture.control;
    EXPECT_TRUE(IsWindowVisible(control.Handle()));
    EXPECT_EQ(control.Width(), 80);
    EXPECT_EQ(control.Height(), 40);
    // Showing the form may already have painted the control, so only the difference counts.
    const int before = control.paints;
    control.Repaint();
    // No messages are pumped in between, so the paint must have happened inside Repaint itself.
    EXPECT_EQ(control.paints, before + 1);
    EXPECT_EQ(control.paintedOn, static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(control.paintedClient.right, 80);
    EXPECT_EQ(control.paintedClient.bottom, 40);
    ui::DibBitmap pixels = CapturePixels(control.Handle());
    EXPECT_EQ(CountPixels(pixels, {0, 0, 80, 40}, [](COLORREF c) { return c == RGB(200, 20, 20); }), 80 * 40);

    // Erasing leaves the painted pixels alone.
    {
        ui::WindowDc dc(control.Handle());
        // A nonzero answer tells Windows that the background needs no more erasing.
        EXPECT_NE(SendMessageW(control.Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 0);
    }
    pixels = CapturePixels(control.Handle());
    EXPECT_EQ(PixelAt(pixels, 40, 20), RGB(200, 20, 20));

    // Invalidate waits for the next WM_PAINT.
    const int painted = control.paints;
    control.Invalidate();
    EXPECT_EQ(control.paints, painted);
    EXPECT_TRUE(PumpUntil([&] { return control.paints > painted; }));
}

TEST(Control, ClicksReportButtonsShiftStateAndPositionAsAUserMakesThem) {
    ControlOnForm fixture;
    ASSERT_TRUE(ReleaseHeldInput());
    // Into the control from beside it on the form.
    const POINT at = fixture.Screen(10, 12);
    // Starting 10 pixels left of the control, still on the form, makes the pointer cross the edge,
    // which the enter event depends on.
    ASSERT_TRUE(XInput(XMove(fixture.Screen(-10, 12)) + XMove(at)));
    std::optional<Event> enter = fixture.WaitFor('e');
    ASSERT_TRUE(enter.has_value());
    std::optional<Event> move = fixture.WaitFor('m');
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->x, 10);
    EXPECT_EQ(move->y, 12);

    struct Case {
        const char* name;
        const char* heldKey; // X name of a key held around the click
        bool right;
        int x, y;
        ui::MouseButton button;
        ui::ShiftState downState;
    } cases[] = {
        {"left", nullptr, false, 10, 12, ui::MouseButton::Left, ui::ssLeft},
        {"shift left", "Shift_L", false, 30, 12, ui::MouseButton::Left, ui::ssShift | ui::ssLeft},
        {"ctrl left", "Control_L", false, 50, 12, ui::MouseButton::Left, ui::ssCtrl | ui::ssLeft},
        {"right", nullptr, true, 70, 30, ui::MouseButton::Right, ui::ssRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the press and release of the case before would satisfy the waits below.
        fixture.events.clear();
        std::string actions = XMove(fixture.Screen(c.x, c.y));
        if (c.heldKey)
            actions += XKey(c.heldKey, true);
        // X numbers the left button 1 and the right button 3.
        actions += XClick(c.right ? 3 : 1);
        if (c.heldKey)
            actions += XKey(c.heldKey, false);
        PaceClick();
        ASSERT_TRUE(XInput(actions));
        // The release comes last, so once it is logged the press is there too and the second wait
        // ends at once.
        std::optional<Event> up = fixture.WaitFor('u');
        std::optional<Event> down = fixture.WaitFor('d');
        // A key or button still held would leak into the next case's Shift state.
        ASSERT_TRUE(WaitUntilReleased());
        ASSERT_TRUE(up.has_value());
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(down->button, c.button);
        EXPECT_EQ(down->state, c.downState);
        EXPECT_EQ(down->x, c.x);
        EXPECT_EQ(down->y, c.y);
        EXPECT_EQ(up->button, c.button);
        // Only the modifier bits are compared: for "shift left" the expected ssShift | ssLeft is
        // cut down to ssShift. The key is let go after the click, so it still counts here.
        EXPECT_EQ(up->state & (ui::ssShift | ui::ssCtrl), c.downState & (ui::ssShift | ui::ssCtrl));
        PumpFor(0);
    }

    // A double click: the second press comes as a double click and a press with the flag.
    PaceClick();
    fixture.events.clear();
    ASSERT_TRUE(XInput(XMove(fixture.Screen(40, 20)) + XClick() + XClick()));
    ASSERT_TRUE(PumpUntil([&] {
        int ups = 0;
        for (const Event& event : fixture.events)
            ups += event.kind == 'u';
        // Waiting for a single release would stop after the first click, with half of the sequence
        // missing.
        return ups == 2;
    }));
    std::string order;
    // How many moves arrive is not fixed, so they are left out of the order.
    for (const Event& event : fixture.events)
        if (event.kind != 'm')
            order += event.kind;
    EXPECT_EQ(order, "du2du");
    for (const Event& event : fixture.events) {
        if (event.kind == '2') {
            EXPECT_EQ(event.state, ui::ssLeft | ui::ssDouble);
        }
    }
    EXPECT_EQ(fixture.events.back().state & ui::ssDouble, 0u);
    // The last match wins, so this ends on the second press. The pointer into the log holds
    // because nothing is pumped while it is used.
    const Event* doubleDown = nullptr;
    for (const Event& event : fixture.events)
        if (event.kind == 'd')
            doubleDown = &event;
    EXPECT_EQ(doubleDown->state, ui::ssLeft | ui::ssDouble);

    // Leaving the control.
    fixture.events.clear();
    // The form starts at (300, 300), so this screen point lies well outside it.
    ASSERT_TRUE(XInput(XMove({5, 5})));
    EXPECT_TRUE(fixture.WaitFor('l').has_value());
}

TEST(Control, AHandlerMayDeleteItsOwnControl) {
    ui::Form form(ControlOnForm::Options());
    form.Show();
    auto control = std::make_unique<SolidControl>(form.Handle(), RECT{0, 0, 50, 50}, RGB(0, 0, 255));
    bool doubleClicked = false;
    control->Mouse().doubleClick = [&](ui::MouseButton, ui::ShiftState, int, int) {
        doubleClicked = true;
        // The control goes while its own message is still being handled, so nothing may touch its
        // members once this handler returns.
        control.reset();
    };
    // A second press normally reports the double click and then a press, and that press must not
    // follow here.
    control->Mouse().down = [](ui::MouseButton, ui::ShiftState, int, int) {
        FAIL() << "the control is gone";
    };
    // Sent to a window of the same thread, the message is handled before the call returns, so no
    // pumping is needed.
    SendMessageW(control->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(doubleClicked);
    EXPECT_EQ(control, nullptr);
}

TEST(Control, CreatingPaintingAndDestroyingControlsLeavesNoHandles) {
    ui::Form form(ControlOnForm::Options());
    form.Show();
    auto cycle = [&] {
        SolidControl control(form.Handle(), {0, 0, 60, 30}, RGB(1, 2, 3));
        control.Repaint();
        SendMessageW(control.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        PumpFor(0);
    };
    // The first round creates whatever is made once and kept, so that it is part of the counts
    // taken next.
    cycle();
    const unsigned gdi = GdiObjects(), user = UserObjects();
    for (int i = 0; i < 30; ++i)
        cycle();
    EXPECT_EQ(GdiObjects(), gdi);
    EXPECT_EQ(UserObjects(), user);
}
