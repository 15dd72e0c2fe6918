/*
 * Two modal dialogs, each wrapped in a function that creates it on the stack, runs it and turns
 * its outcome into a plain result. The options dialog copies its check boxes into a SnapshotChoice
 * at each click and again on OK, so the caller reads the choice after the window is gone. The zoom
 * dialog turns the loaded picture into a bitmap before it opens, lays itself out once, and paints
 * the bitmap whenever its image control asks to be drawn.
 */
#include "themes/SnapshotDialogs.h"

#include "themes/PictureFile.h"
#include "themes/ThemeManagerIds.h"

#include "ui/Dialog.h"
#include "widgets/LumeCheckBox.h"
#include "widgets/LumeGrpBox.h"
#include "widgets/WidgetWindow.h"
#include "widgets/Widgets.h"

namespace themes {

namespace {

class CaptureDialog : public ui::ModalDialog {
  public:
    CaptureDialog() : ModalDialog(IDD_CAPTURE, L"TCapture") {}
    SnapshotChoice choice;

  protected:
    bool OnInit() override {
        widgets::SetComment(Item(IDC_CAP_SIDE), L"Select size and click OK");
        widgets::SetChecked(Item(IDC_CAP_SMALL), choice.small);
        widgets::SetChecked(Item(IDC_CAP_LARGE), choice.fullScreen);
        widgets::SetChecked(Item(IDC_CAP_THM), choice.includeManager);
        widgets::SetChecked(Item(IDC_CAP_RENDER), choice.render);
        return true;
    }

    bool OnCommand(int id, int code, HWND control) override {
        switch (id) {
        case IDC_CAP_SMALL:
        case IDC_CAP_LARGE:
        case IDC_CAP_THM:
        case IDC_CAP_RENDER:
            // Read comes first, because the OK button's state is worked out from the choice just
            // refreshed. Clearing both picture boxes, for example, disables OK even with the other
            // two still checked.
            Read();
            EnableWindow(Item(IDC_CAP_OK), SnapshotChoiceMakesAPicture(choice));
            return true;
        case IDOK:
        case IDC_CAP_OK:
            Read();
            // Tested again although the button may be disabled: the Enter key can send IDOK
            // without it. With no picture chosen the command is swallowed and the dialog stays
            // open.
            if (SnapshotChoiceMakesAPicture(choice))
                End(IDOK);
            return true;
        case IDC_CAP_CANCEL:
            End(IDCANCEL);
            return true;
        default:
            return ModalDialog::OnCommand(id, code, control);
        }
    }

  private:
    void Read() {
        choice.small = widgets::IsChecked(Item(IDC_CAP_SMALL));
        choice.fullScreen = widgets::IsChecked(Item(IDC_CAP_LARGE));
        choice.includeManager = widgets::IsChecked(Item(IDC_CAP_THM));
        choice.render = widgets::IsChecked(Item(IDC_CAP_RENDER));
    }
};

class ZoomDialog : public ui::ModalDialog {
  public:
    explicit ZoomDialog(const Picture& picture)
        : ModalDialog(IDD_PREVIEW, L"TPreview"), bitmap_(BitmapOf(picture)), width_(picture.width),
          height_(picture.height) {}

  protected:
    bool OnInit() override {
        // 780 x 580 at 96 dots per inch, the picture fitted in above the Close button.
        const int dpi = widgets::DpiOf(Handle());
        // MulDiv scales by dpi / 96 with rounding: at 144 dots per inch the window becomes 1170 x
        // 870. This comes before the client area is measured, since the controls are placed from
        // that measurement.
        SetWindowPos(Handle(), nullptr, 0, 0, MulDiv(780, dpi, 96), MulDiv(580, dpi, 96),
                     SWP_NOMOVE | SWP_NOZORDER);
        RECT client{};
        GetClientRect(Handle(), &client);
        const int buttonWidth = DialogUnitsX(56), buttonHeight = DialogUnitsY(14), margin = DialogUnitsY(4);
        SetWindowPos(Item(IDCANCEL), nullptr, client.right - buttonWidth - margin,
                     client.bottom - buttonHeight - margin, buttonWidth, buttonHeight, SWP_NOZORDER);
        // The image takes the full width and the height left above the button, with one margin
        // above the button and one below it.
        SetWindowPos(Item(IDC_PRV_IMAGE), nullptr, 0, 0, client.right,
                     client.bottom - buttonHeight - 2 * margin, SWP_NOZORDER);
        // Centred on the screen at its new size.
        RECT window{};
        GetWindowRect(Handle(), &window);
        SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - (window.right - window.left)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - (window.bottom - window.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        return true;
    }

    INT_PTR OnMessage(UINT message, WPARAM, LPARAM lParam, bool& handled) override {
        if (message != WM_DRAWITEM)
            return 0;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != IDC_PRV_IMAGE)
            return 0;
        handled = true;
        // The fitted picture can leave bars at the sides or above and below, so the whole control
        // is painted first.
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        DrawBitmapInto(item->hDC, bitmap_.get(), {width_, height_}, FitInto(item->rcItem, width_, height_));
        return TRUE;
    }

  private:
    ui::UniqueBitmap bitmap_;
    int width_, height_;
};

} // namespace

std::optional<SnapshotChoice> AskSnapshotChoice(HWND owner) {
    // The window classes must exist before the dialog is created, because creation fails for a
    // control whose class is not registered.
    widgets::RegisterWidgetClasses();
    CaptureDialog dialog;
    if (dialog.ShowModal(owner) != IDOK)
        return std::nullopt;
    return dialog.choice;
}

bool ShowZoom(HWND owner, const std::wstring& picturePath) {
    // Loaded before the dialog is built, so an unreadable file opens no window.
    const std::optional<Picture> picture = LoadPictureFile(picturePath);
    if (!picture)
        return false;
    ZoomDialog dialog(*picture);
    dialog.ShowModal(owner);
    return true;
}

} // namespace themes
