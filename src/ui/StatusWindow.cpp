// The status window: one borderless topmost form, painted by itself, that never takes the focus.
#include "ui/StatusWindow.h"

#include "ui/DibBitmap.h"
#include "ui/Form.h"

#include <memory>

namespace ui {

namespace {

constexpr int clientWidth = 137, clientHeight = 38;
constexpr int titleHeight = 19; // the group box's title strip; the text box is below
constexpr COLORREF textBoxColour = RGB(0xF0, 0xF0, 0xF0);

FormOptions StatusOptions() {
    FormOptions options;
    options.className = L"TSplash";
    options.borderless = true;
    options.toolWindow = true;
    options.topmost = true;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - clientWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - clientHeight) / 2;
    options.bounds = {left, top, left + clientWidth, top + clientHeight};
    return options;
}

class StatusForm : public Form {
  public:
    StatusForm() : Form(StatusOptions()) {}

    void SetTexts(const std::wstring& text, const std::wstring& groupCaption) {
        text_ = text;
        groupCaption_ = groupCaption;
    }
    void SetText(const std::wstring& text) { text_ = text; }

    // Shown above everything without taking the focus, then painted before returning: the caller
    // is usually about to keep the thread busy.
    void ShowNow() {
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        RepaintNow();
    }
    void RepaintNow() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            DibBitmap buffer(clientWidth, clientHeight);
            if (buffer.Dc()) {
                Paint(buffer.Dc());
                BitBlt(dc, 0, 0, clientWidth, clientHeight, buffer.Dc(), 0, 0, SRCCOPY);
            }
            EndPaint(Handle(), &paint);
            return 0;
        }
        default:
            return DefaultHandling(message, wParam, lParam);
        }
    }

  private:
    void Paint(HDC dc) {
        RECT all{0, 0, clientWidth, clientHeight};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        SelectedObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));

        // Flat group box: a one-pixel frame from the middle of the title down, the caption on it.
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        const int frameTop = metrics.tmHeight / 2;
        RECT frame{0, frameTop, clientWidth, clientHeight};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT caption{8, 0, clientWidth - 8, metrics.tmHeight};
        DrawTextW(dc, groupCaption_.c_str(), -1, &caption, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        caption.left -= 2;
        caption.right += 2;
        FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNFACE));
        caption.left += 2;
        DrawTextW(dc, groupCaption_.c_str(), -1, &caption, DT_SINGLELINE | DT_NOPREFIX);

        RECT box{0, titleHeight, clientWidth, clientHeight};
        UniqueBrush boxBrush(CreateSolidBrush(textBoxColour));
        FillRect(dc, &box, boxBrush.get());
        DrawTextW(dc, text_.c_str(), -1, &box,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    std::wstring text_;
    std::wstring groupCaption_;
};

std::unique_ptr<StatusForm>& OpenWindow() {
    static std::unique_ptr<StatusForm> window;
    return window;
}

} // namespace

void StatusWindow::Show(const std::wstring& text, const std::wstring& groupCaption) {
    auto& window = OpenWindow();
    // Destroyed from outside (its owner gone, a DestroyWindow elsewhere): made again.
    if (window && !window->Handle())
        window.reset();
    if (!window) {
        try {
            window = std::make_unique<StatusForm>();
        } catch (...) {
            return; // no window to show: the program goes on without the status
        }
    }
    window->SetTexts(text, groupCaption);
    window->ShowNow();
}

void StatusWindow::SetText(const std::wstring& text) {
    auto& window = OpenWindow();
    if (!window || !window->Handle())
        return;
    window->SetText(text);
    window->RepaintNow();
}

bool StatusWindow::IsOpen() {
    auto& window = OpenWindow();
    return window && window->Handle();
}

void StatusWindow::Close() {
    OpenWindow().reset();
}

} // namespace ui
