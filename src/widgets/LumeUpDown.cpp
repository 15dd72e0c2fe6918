// TLumeUpDown: two push buttons, the position and its edit box.
#include "widgets/LumeUpDown.h"

#include "widgets/WidgetWindow.h"

#include <string>

namespace widgets {

namespace {

// Steps a number with two child buttons and mirrors it into an edit box. The children report
// clicks to this window as WM_COMMAND; Handle turns them into Press, which asks StepPosition for
// the new value, writes it out, moves the focus to the edit and notifies the parent. The number
// lives in UpDownState and WritePosition carries it to the edit, in that direction only. Font and
// enabled changes are passed on to the children.
constexpr wchar_t className[] = L"TLumeUpDown";
constexpr int plusId = 1, minusId = 2;

struct UpDownState : detail::WidgetState {
    // The limits are consulted only when a button is pressed; the setters store what they are
    // given and do not adjust the position.
    int minimum = 0, maximum = 10, position = 1, increment = 1;
    HWND associate = nullptr;
    HWND plus = nullptr, minus = nullptr; // children, destroyed with the window

    void Paint(HWND, HDC dc, const RECT& client) override {
        detail::FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    }
};

UpDownState* StateOf(HWND window) {
    return detail::StateOf<UpDownState>(window, className);
}

void WritePosition(const UpDownState& state) {
    // The edit belongs to someone else and may be gone already, so the handle is tested before
    // use.
    if (state.associate && IsWindow(state.associate))
        SetWindowTextW(state.associate, std::to_wstring(state.position).c_str());
}

void Layout(HWND window, const UpDownState& state) {
    RECT client{};
    GetClientRect(window, &client);
    // With an odd height the lower button takes the spare pixel: 25 is split into 12 and 13.
    const int half = client.bottom / 2;
    if (state.plus)
        MoveWindow(state.plus, 0, 0, client.right, half, TRUE);
    if (state.minus)
        MoveWindow(state.minus, 0, half, client.right, client.bottom - half, TRUE);
}

void Press(HWND window, UpDownState& state, bool up) {
    const int next = StepPosition(state.position, state.increment, up, state.minimum, state.maximum);
    // At a limit nothing is written, so text typed into the edit stays as it is. The focus change
    // and the notification below happen all the same.
    if (next != state.position) {
        state.position = next;
        WritePosition(state);
    }
    // The click may have left the focus on the button; it goes to the edit before the parent is
    // told.
    if (state.associate && IsWindow(state.associate))
        SetFocus(state.associate);
    detail::Notify(window, BN_CLICKED);
}

LRESULT Handle(HWND window, UpDownState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // The buttons cover the face; painting it must not paint over them.
        SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
        const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
        auto button = [&](const wchar_t* caption, int id) {
            return CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0,
                                   window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module,
                                   nullptr);
        };
        state.plus = button(L"+", plusId);
        state.minus = button(L"-", minusId);
        // Returning -1 makes the creation of this window fail; a child that was made is destroyed
        // along with it.
        if (!state.plus || !state.minus)
            return -1;
        // The buttons were created with no size, so they need this first layout to be seen.
        Layout(window, state);
        return 0;
    }
    case WM_SIZE:
        Layout(window, state);
        return 0;
    case WM_SETFONT:
        // Child windows do not inherit a font. The case ends in break, not return, so the common
        // handling gets the message too; WM_ENABLE below does the same.
        for (HWND child : {state.plus, state.minus})
            if (child)
                SendMessageW(child, WM_SETFONT, wParam, lParam);
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == plusId || LOWORD(wParam) == minusId)) {
            Press(window, state, LOWORD(wParam) == plusId);
            return 0;
        }
        break;
    case WM_ENABLE:
        for (HWND child : {state.plus, state.minus})
            if (child)
                EnableWindow(child, wParam != 0);
        break;
    }
    return detail::CommonMessage(window, state, message, wParam, lParam);
}

} // namespace

int StepPosition(int position, int increment, bool up, int minimum, int maximum) {
    // The sum is taken in 64 bits, so a position near the ends of int cannot overflow, and
    // negating the smallest int is well defined.
    const long long next =
        static_cast<long long>(position) + (up ? increment : -static_cast<long long>(increment));
    // A step beyond the limit is refused, not shortened: from 9 by 2 with maximum 10 the result
    // stays 9. Only the limit in the direction of the step is tested, so 15 with that maximum can
    // still step down by 1 to 14.
    if (up ? next > maximum : next < minimum)
        return position;
    return static_cast<int>(next);
}

void SetMin(HWND upDown, int minimum) {
    if (auto* state = StateOf(upDown))
        state->minimum = minimum;
}

int Min(HWND upDown) {
    auto* state = StateOf(upDown);
    return state ? state->minimum : 0;
}

void SetMax(HWND upDown, int maximum) {
    if (auto* state = StateOf(upDown))
        state->maximum = maximum;
}

int Max(HWND upDown) {
    auto* state = StateOf(upDown);
    return state ? state->maximum : 0;
}

void SetPosition(HWND upDown, int position) {
    if (auto* state = StateOf(upDown)) {
        state->position = position;
        WritePosition(*state);
    }
}

// Without a state the result is 0, which a caller cannot tell from a real position of 0.
int Position(HWND upDown) {
    auto* state = StateOf(upDown);
    return state ? state->position : 0;
}

void SetIncrement(HWND upDown, int increment) {
    if (auto* state = StateOf(upDown))
        state->increment = increment;
}

int Increment(HWND upDown) {
    auto* state = StateOf(upDown);
    return state ? state->increment : 0;
}

// Passing null detaches the edit: WritePosition then does nothing, and the old edit keeps its
// text.
void SetAssociate(HWND upDown, HWND edit) {
    if (auto* state = StateOf(upDown)) {
        state->associate = edit;
        WritePosition(*state);
    }
}

HWND Associate(HWND upDown) {
    auto* state = StateOf(upDown);
    return state ? state->associate : nullptr;
}

namespace detail {
LRESULT CALLBACK LumeUpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WidgetProc<UpDownState, Handle>(window, message, wParam, lParam);
}
} // namespace detail

} // namespace widgets
