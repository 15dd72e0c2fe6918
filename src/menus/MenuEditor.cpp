/*
 * Shows one modal dialog that edits the items of a popup menu and, for the desktop menu, its look
 * and options as well. ShowMenuEditor and EditTileMenuContent build the same dialog; whether it is
 * handed a content list decides the mode for its whole life. On opening, the controls are filled
 * from the menu skin and the item list, and until OK the edits live mainly in the controls, with
 * the list box as the sole copy of the items. OK collects them again: desktop mode writes the menu
 * file, tile mode hands the new list back to the caller. Cancelling leaves both the file and the
 * caller's list as they were.
 */
#include "menus/MenuEditor.h"

#include "menus/ContentListEditing.h"
#include "menus/MenuEditorIds.h"
#include "menus/MenuSkin.h"

#include "base/IniValues.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/SettingsFile.h"
#include "base/Text.h"
#include "desktop/FileChooser.h"
#include "desktop/FontColourChooser.h"
#include "desktop/MessageBoxes.h"
#include "ui/Dialog.h"
#include "ui/Hints.h"
#include "widgets/LumeCheckBox.h"
#include "widgets/LumeGrpBox.h"
#include "widgets/LumeImg.h"
#include "widgets/WidgetWindow.h"
#include "widgets/Widgets.h"

#include <commctrl.h>
#include <shlobj.h>

#include <windowsx.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace menus {

namespace {

// The picture edits by their "?" button's order.
constexpr std::array<int, 7> kPictureEdits = {IDC_ME_TOPBM, IDC_ME_NORBM, IDC_ME_SELBM,   IDC_ME_BOTBM,
                                              IDC_ME_DIVBM, IDC_ME_ARRBM, IDC_ME_ARRSELBM};

// Serves both modes. The list box is rebuilt from texts whenever entries change places, so no
// second list has to be kept in step with it. The menu font is the exception among the settings:
// it goes into skin_ as soon as it is chosen.
class MenuEditorDialog : public ui::ModalDialog {
  public:
    // tileContent: tile mode, on a popup-menu tile's content list; none: desktop mode.
    MenuEditorDialog(const std::wstring& themeFolder, std::optional<std::wstring> tileContent)
        : ModalDialog(IDD_MENU_EDITOR, L"TMnuEditor"), themeFolder_(themeFolder),
          tileContent_(std::move(tileContent)) {}

    // Tile mode, after OK: the edited list.
    const std::optional<std::wstring>& TileContent() const { return tileContent_; }

  protected:
    bool OnInit() override {
        const bool tileMode = tileContent_.has_value();
        widgets::SetComment(Item(IDC_ME_TITLE), tileMode ? L"Tile Popup Menu" : L"Desktop Popup Menu");
        // The pages fill the client area right of the title panel.
        RECT area{90, 2, 360, 215};
        // The rectangle is in dialog units and must become pixels before the pages are placed.
        // With a dialog font averaging 8 by 16 pixels, left 90 becomes 180 and bottom 215 becomes
        // 430.
        MapDialogRect(Handle(), &area);
        const HWND look = ui::CreateDialogPage(Handle(), IDD_MENU_PAGE_LOOK, IDC_ME_PAGE_LOOK, area);
        const HWND options = ui::CreateDialogPage(Handle(), IDD_MENU_PAGE_OPTIONS, IDC_ME_PAGE_OPTIONS, area);
        const HWND content = ui::CreateDialogPage(Handle(), IDD_MENU_PAGE_CONTENT, IDC_ME_PAGE_CONTENT, area);
        // The button ids do not match the page ids: TABOPT brings up the look page, TABCONT the
        // options page and TABITEMS the content page. Go by the handles here when changing a tab.
        widgets::SetFocusControl(Item(IDC_ME_TABOPT), look);
        widgets::SetFocusControl(Item(IDC_ME_TABCONT), options);
        widgets::SetFocusControl(Item(IDC_ME_TABITEMS), content);
        HWND commands = Item(IDC_ME_LSTCMD);
        // The captions are added in array order because AddSelected uses the row number as an
        // index into the same array; a sorted list box would add the wrong item.
        for (const wchar_t* caption : ItemCodeCaptions)
            SendMessageW(commands, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
        // The hints need the dialog's window, so they are made here and not in the constructor.
        // This has to come before the list is subclassed, since CurrentListProc uses hints_ on
        // mouse moves without testing it.
        hints_.emplace(Handle());
        for (int id : {IDC_ME_TOFX, IDC_ME_TOFY})
            hints_->Add(Item(id), L"Auto = -1");
        for (int id : {IDC_ME_TMAX, IDC_ME_TEXTMAX, IDC_ME_ELOFX, IDC_ME_IOFX, IDC_ME_IOFY, IDC_ME_AOFX})
            hints_->Add(Item(id), L"Pixels");
        for (int id : {IDC_ME_OFFSET, IDC_ME_SHVALUE})
            hints_->Add(Item(id), L"Overlapp value in pixels");
        // The list keeps a plain pointer to this object, so the dialog object must outlive the
        // list window; CurrentListProc takes itself off at WM_NCDESTROY.
        SetWindowSubclass(Item(IDC_ME_LSTCURR), CurrentListProc, 0, reinterpret_cast<DWORD_PTR>(this));
        if (tileMode) {
            // Only the content: the look and options belong to the desktop menu's file.
            EnableWindow(Item(IDC_ME_TABOPT), FALSE);
            EnableWindow(Item(IDC_ME_TABCONT), FALSE);
            // Tile mode ends here without reading a skin: skin_ keeps its defaults, and Accept
            // likewise returns before touching it.
            widgets::SetDown(Item(IDC_ME_TABITEMS), true);
            for (const std::wstring& entry : EditorEntries(*tileContent_))
                AddEntry(entry);
            return true;
        }
        widgets::SetDown(Item(IDC_ME_TABOPT), true);
        MenuPictures pictures;
        // skin_ has to be read before FillFromSkin copies it to the controls. The pictures are an
        // output the editor has no use for and are dropped on return.
        ReadMenuSkin(themeFolder_, skin_, pictures);
        FillFromSkin();
        for (const std::wstring& entry : EditorEntries(ReadDeskRootMenu(themeFolder_)))
            AddEntry(entry);
        return true;
    }

    bool OnCommand(int id, int code, HWND control) override {
        // A "?" button's id must be exactly 100 above that of its picture edit, and the seven
        // buttons must be numbered without gaps from IDC_ME_BROWSE_FIRST. A new picture needs its
        // id in kPictureEdits too, as the array's size sets the end of this range.
        if (id >= IDC_ME_BROWSE_FIRST && id < IDC_ME_BROWSE_FIRST + static_cast<int>(kPictureEdits.size())) {
            if (code == BN_CLICKED)
                BrowsePicture(id - 100);
            return true;
        }
        switch (id) {
        case IDOK:
        case IDC_ME_OK:
            if (id == IDOK || code == BN_CLICKED)
                Accept();
            return true;
        case IDC_ME_CANCEL:
            End(IDCANCEL);
            return true;
        // List boxes also notify about selection and focus changes, so both lists act on a double
        // click alone and swallow the rest.
        case IDC_ME_LSTCMD:
            if (code == LBN_DBLCLK)
                AddSelected();
            return true;
        case IDC_ME_LSTCURR:
            if (code == LBN_DBLCLK)
                RemoveSelected();
            return true;
        case IDC_ME_ADDSEL:
            AddSelected();
            return true;
        case IDC_ME_ADDPATH:
            AddFolder();
            return true;
        case IDC_ME_ADDAPP:
            AddProgram();
            return true;
        case IDC_ME_CURUP:
            MoveSelected(-1);
            return true;
        case IDC_ME_CURDOWN:
            MoveSelected(1);
            return true;
        case IDC_ME_CURDEL:
            RemoveSelected();
            return true;
        case IDC_ME_CLEARALL:
            SendMessageW(Item(IDC_ME_LSTCURR), LB_RESETCONTENT, 0, 0);
            return true;
        case IDC_ME_FNTMNU:
            ChooseMenuFont();
            return true;
        case IDC_ME_FNTCOL:
        case IDC_ME_FNTHCOL:
        case IDC_ME_TITLECOL:
        case IDC_ME_OUTCOL:
            ChooseButtonColour(id);
            return true;
        default:
            return ModalDialog::OnCommand(id, code, control);
        }
    }

  private:
    // The current items' list: an entry dragged onto another moves there (below the last one: to
    // the end); an entry too long for the list shows whole as the list's hint.
    static LRESULT CALLBACK CurrentListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
        auto& self = *reinterpret_cast<MenuEditorDialog*>(data);
        // The position has meaning for the mouse messages only; for others lParam holds something
        // else and the point goes unused.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (message) {
        // This only notes a possible drag and lets the list box select the entry as usual. A press
        // that hits no entry leaves dragFrom_ at -1, which rules out a drag.
        case WM_LBUTTONDOWN:
            self.dragFrom_ = EntryAt(list, at);
            self.pressedAt_ = at;
            self.dragging_ = false;
            break;
        case WM_MOUSEMOVE: {
            const int entry = EntryAt(list, at);
            // The hint is replaced only when the pointer reaches another entry, not on each small
            // move within one.
            if (entry != self.hintEntry_) {
                self.hintEntry_ = entry;
                self.hints_->Set(list, LongEntryHint(ui::ListBoxText(list, entry)));
            }
            if (!(wParam & MK_LBUTTON) || self.dragFrom_ < 0)
                break;
            // The pointer must go further than the system's drag distance, so a slightly shaky
            // click stays a click: with a distance of 4 pixels, a move of 4 does nothing and 5
            // starts the drag. The capture lets the list see the button's release even outside its
            // window.
            if (!self.dragging_ && (std::abs(at.x - self.pressedAt_.x) > GetSystemMetrics(SM_CXDRAG) ||
                                    std::abs(at.y - self.pressedAt_.y) > GetSystemMetrics(SM_CYDRAG))) {
                self.dragging_ = true;
                SetCapture(list);
            }
            if (self.dragging_) {
                SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
                return 0; // the list does not follow the pointer with its selection meanwhile
            }
            break;
        }
        case WM_LBUTTONUP:
            if (self.dragging_) {
                // dragging_ must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED
                // at once. With the flag still set, that case would reset dragFrom_ to -1 and
                // DropOn would no longer know which entry was dragged.
                self.dragging_ = false;
                ReleaseCapture();
                self.DropOn(EntryAt(list, at));
                return 0;
            }
            self.dragFrom_ = -1;
            break;
        // When something else takes the capture during a drag, the drag is given up and the
        // entries stay as they are. A message naming the list itself as the new owner does not end
        // it.
        case WM_CAPTURECHANGED:
            if (self.dragging_ && reinterpret_cast<HWND>(lParam) != list) {
                self.dragging_ = false;
                self.dragFrom_ = -1;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(list, CurrentListProc, 0);
            break;
        }
        return DefSubclassProc(list, message, wParam, lParam);
    }

    // The entry at a point of the list's client area; -1 below the last one or outside.
    static int EntryAt(HWND list, POINT at) {
        const LRESULT found = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
        // The low word names the nearest entry even when the point misses, so the high word has to
        // be tested first: 0x00000003 gives 3, but 0x00010003 gives -1.
        return HIWORD(found) ? -1 : static_cast<int>(LOWORD(found));
    }

    // Takes the drop target from EntryAt, where -1 means the end of the list. DroppedAt works out
    // the new order on a copy; if nothing changed, the list box is left alone and keeps its
    // selection and scroll position.
    void DropOn(int entry) {
        HWND list = Item(IDC_ME_LSTCURR);
        const int from = dragFrom_;
        dragFrom_ = -1;
        const std::vector<std::wstring> before = Entries();
        const std::vector<std::wstring> after = DroppedAt(before, from, entry);
        if (after == before)
            return;
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const std::wstring& text : after)
            AddEntry(text);
        // Selects the row dropped on, or the last row when there was no target: with 5 entries, a
        // drop on 2 selects 2 and a drop at -1 selects 4.
        const int at =
            entry < 0 || entry >= static_cast<int>(after.size()) ? static_cast<int>(after.size()) - 1 : entry;
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }

    void SetText(int id, const std::wstring& text) { SetWindowTextW(Item(id), text.c_str()); }
    void SetNumber(int id, int value) { SetText(id, std::to_wstring(value)); }
    std::wstring Text(int id) const { return ui::ItemText(Handle(), id); }
    void Check(int id, bool on) { widgets::SetChecked(Item(id), on); }
    bool Checked(int id) const { return widgets::IsChecked(Item(id)); }
    // The one mapping between picture edits and skin fields, used for filling as well as for
    // reading back. Any id without a case ends up at DirSelBMP, so pass only ids from
    // kPictureEdits.
    std::wstring* PictureOf(int edit) {
        switch (edit) {
        case IDC_ME_TOPBM:
            return &skin_.StartMnuBMP;
        case IDC_ME_NORBM:
            return &skin_.NormalItemBMP;
        case IDC_ME_SELBM:
            return &skin_.SelectItemBMP;
        case IDC_ME_BOTBM:
            return &skin_.EndMnuBMP;
        case IDC_ME_DIVBM:
            return &skin_.DividerBMP;
        case IDC_ME_ARRBM:
            return &skin_.DirBMP;
        default:
            return &skin_.DirSelBMP;
        }
    }

    // The counterpart of Accept: a setting added here must be read back there, or its edits are
    // lost on OK.
    void FillFromSkin() {
        Check(IDC_ME_MNTRANS, skin_.Transp);
        Check(IDC_ME_MNICO, skin_.ShowIcon);
        // The box means the opposite of the field: it is ticked when Click2Open is off. Accept
        // turns it round again.
        Check(IDC_ME_MNOPEN, !skin_.Click2Open);
        Check(IDC_ME_MNEXT, skin_.ShowExt);
        Check(IDC_ME_MNSORT, skin_.SortFiles);
        Check(IDC_ME_MNSYS, skin_.HideSys);
        Check(IDC_ME_DROPSH, skin_.shadow);
        Check(IDC_ME_OUTLINE, skin_.Outline);
        Check(IDC_ME_MNOVER, skin_.Overlap);
        Check(IDC_ME_TITLEBOLD, skin_.TitleB);
        SetNumber(IDC_ME_TOFX, skin_.OffsetXTitle);
        SetNumber(IDC_ME_TOFY, skin_.OffsetYTitle);
        SetNumber(IDC_ME_TMAX, skin_.MaxPixTitle);
        SetNumber(IDC_ME_TEXTMAX, skin_.MaxPixElmt);
        SetText(IDC_ME_TMNUTITLE, skin_.Title);
        SetNumber(IDC_ME_ELOFX, skin_.OffsetXText);
        SetNumber(IDC_ME_IOFX, skin_.OffsetXIcon);
        SetNumber(IDC_ME_IOFY, skin_.OffsetYIcon);
        SetNumber(IDC_ME_AOFX, skin_.OffsetXArrow);
        SetNumber(IDC_ME_OFFSET, skin_.OvlOffset);
        SetNumber(IDC_ME_SHVALUE, skin_.ShVal);
        for (int edit : kPictureEdits)
            SetText(edit, *PictureOf(edit));
        ShowFont();
        widgets::SetColor(Item(IDC_ME_FNTCOL), skin_.FntColor);
        widgets::SetColor(Item(IDC_ME_FNTHCOL), skin_.FntHighCol);
        widgets::SetColor(Item(IDC_ME_TITLECOL), skin_.FntTitleCol);
        widgets::SetColor(Item(IDC_ME_OUTCOL), skin_.OutColor);
    }

    void ShowFont() { SetText(IDC_ME_FNTMNU, desktop::FontButtonCaption(skin_.FntName, skin_.FntSize)); }

    std::vector<std::wstring> Entries() const { return ui::ListBoxTexts(Item(IDC_ME_LSTCURR)); }

    // Appends only as long as the list box does not sort; DropOn and MoveSelected rely on that
    // when they refill it in order.
    void AddEntry(const std::wstring& entry) {
        SendMessageW(Item(IDC_ME_LSTCURR), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }

    // A folder or file added to the list: refused, with a word why, when a "," would split it.
    void AddPath(const std::wstring& path) {
        // A folder "C:\Tools, old" would be read back as two items, "C:\Tools" and "old".
        if (!FitsInContentList(path)) {
            desktop::ShowError(
                L"\"" + path +
                L"\" cannot be a menu item: its name holds a comma, which separates the items of a menu.");
            return;
        }
        AddEntry(path);
    }

    void AddSelected() {
        const LRESULT index = SendMessageW(Item(IDC_ME_LSTCMD), LB_GETCURSEL, 0, 0);
        // With nothing selected the index is LB_ERR. The caption's text goes into the list, and an
        // item may be added more than once.
        if (index != LB_ERR && index < static_cast<LRESULT>(ItemCodeCaptions.size()))
            AddEntry(ItemCodeCaptions[static_cast<size_t>(index)]);
    }

    void AddFolder() {
        BROWSEINFOW browse{};
        browse.hwndOwner = Handle();
        browse.lpszTitle = L"Select a directory";
        browse.ulFlags = BIF_RETURNONLYFSDIRS;
        PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
        if (!chosen)
            return;
        wchar_t path[MAX_PATH] = {};
        const bool named = SHGetPathFromIDListW(chosen, path);
        // The item list returned by the shell belongs to the caller and is freed whether or not it
        // had a path; the path is already copied into the buffer by then.
        CoTaskMemFree(chosen);
        if (named)
            AddPath(path);
    }

    void AddProgram() {
        static constexpr wchar_t kFilter[] = L"Exe files (*.exe)\0*.exe\0All files (*.*)\0*.*\0";
        // The filter holds null characters between its parts, so its length must be passed along;
        // taken as a plain C string it would end after the first description.
        if (std::optional<std::wstring> chosen =
                desktop::ChooseFileToOpen(Handle(), {{kFilter, std::size(kFilter)}, 1, {}, {}}))
            AddPath(*chosen);
    }

    void MoveSelected(int step) {
        HWND list = Item(IDC_ME_LSTCURR);
        const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        const LRESULT target = index + step;
        // LB_ERR is -1, so with nothing selected a step of 1 would give target 0 and pass the
        // range test; hence the separate check. Moving the first entry up or the last one down
        // does nothing.
        if (index == LB_ERR || target < 0 || target >= count)
            return;
        std::vector<std::wstring> entries = Entries();
        std::swap(entries[static_cast<size_t>(index)], entries[static_cast<size_t>(target)]);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const std::wstring& entry : entries)
            AddEntry(entry);
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    }

    void RemoveSelected() {
        HWND list = Item(IDC_ME_LSTCURR);
        const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (index == LB_ERR)
            return;
        SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        // Selects the entry above the removed one, or the new first entry: removing 3 selects 2,
        // removing 0 selects 0. Once the list is empty there is nothing to select and the message
        // has no effect.
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index > 0 ? index - 1 : 0), 0);
    }

    void BrowsePicture(int edit) {
        static constexpr wchar_t kFilter[] = L"Bitmaps (*.bmp)\0*.bmp\0";
        // The edit's present text and the theme folder are passed to the chooser. The choice goes
        // into the edit only; skin_ receives it in Accept.
        if (std::optional<std::wstring> chosen = desktop::ChooseFileToOpen(
                Handle(), {{kFilter, std::size(kFilter)}, 1, Text(edit), themeFolder_}))
            SetText(edit, *chosen);
    }

    void ChooseMenuFont() {
        if (std::optional<desktop::FontChoice> chosen = desktop::ChooseTextFont(
                Handle(), {skin_.FntName, skin_.FntSize, skin_.FntBold, skin_.FntItal},
                widgets::DpiOf(Handle()))) {
            // Stored at once because the button's caption shows only name and size, leaving no
            // control from which Accept could read bold and italic. skin_ is the dialog's own
            // copy, so cancelling still discards the choice.
            skin_.FntName = chosen->name;
            skin_.FntSize = chosen->size;
            skin_.FntBold = chosen->bold;
            skin_.FntItal = chosen->italic;
            ShowFont();
        }
    }

    // The button itself holds the chosen colour until Accept reads it; cancelling the chooser
    // leaves it unchanged.
    void ChooseButtonColour(int id) {
        if (std::optional<COLORREF> chosen =
                desktop::ChooseColour(Handle(), widgets::ResolveColor(widgets::Color(Item(id)))))
            widgets::SetColor(Item(id), *chosen);
    }

    // OK: the content list and the dialog's values into the skin, then the menu file.
    void Accept() {
        const std::wstring contentList = ContentListOf(Entries());
        // In tile mode the result replaces the list passed in and no file is written; the caller
        // fetches it through TileContent.
        if (tileContent_) {
            tileContent_ = contentList;
            End(IDOK);
            return;
        }
        skin_.Transp = Checked(IDC_ME_MNTRANS);
        skin_.ShowIcon = Checked(IDC_ME_MNICO);
        skin_.Click2Open = !Checked(IDC_ME_MNOPEN);
        skin_.ShowExt = Checked(IDC_ME_MNEXT);
        skin_.SortFiles = Checked(IDC_ME_MNSORT);
        skin_.HideSys = Checked(IDC_ME_MNSYS);
        skin_.shadow = Checked(IDC_ME_DROPSH);
        skin_.Outline = Checked(IDC_ME_OUTLINE);
        skin_.Overlap = Checked(IDC_ME_MNOVER);
        skin_.TitleB = Checked(IDC_ME_TITLEBOLD);
        // The second arguments are the fallback values; for the title offsets that is -1, which
        // their hints give as "Auto".
        skin_.OffsetXTitle = base::NumberOr(Text(IDC_ME_TOFX), -1);
        skin_.OffsetYTitle = base::NumberOr(Text(IDC_ME_TOFY), -1);
        skin_.MaxPixTitle = base::NumberOr(Text(IDC_ME_TMAX), 100);
        skin_.MaxPixElmt = base::NumberOr(Text(IDC_ME_TEXTMAX), 100);
        skin_.OffsetXIcon = base::NumberOr(Text(IDC_ME_IOFX), 4);
        skin_.OffsetYIcon = base::NumberOr(Text(IDC_ME_IOFY), 0);
        skin_.OffsetXText = base::NumberOr(Text(IDC_ME_ELOFX), 30);
        skin_.OffsetXArrow = base::NumberOr(Text(IDC_ME_AOFX), 100);
        const int overlap = base::NumberOr(Text(IDC_ME_OFFSET), 5);
        // Only the size of the overlap counts: -5 is stored as 5.
        skin_.OvlOffset = overlap < 0 ? -overlap : overlap;
        skin_.ShVal = static_cast<std::uint8_t>(base::NumberOr(Text(IDC_ME_SHVALUE), 1));
        for (int edit : kPictureEdits)
            *PictureOf(edit) = Text(edit);
        skin_.FntColor = widgets::ResolveColor(widgets::Color(Item(IDC_ME_FNTCOL)));
        skin_.FntHighCol = widgets::ResolveColor(widgets::Color(Item(IDC_ME_FNTHCOL)));
        skin_.FntTitleCol = widgets::ResolveColor(widgets::Color(Item(IDC_ME_TITLECOL)));
        skin_.OutColor = widgets::ResolveColor(widgets::Color(Item(IDC_ME_OUTCOL)));
        skin_.Title = Text(IDC_ME_TMNUTITLE);
        try {
            WriteMenuFile(themeFolder_, skin_, contentList);
        } catch (const base::SettingsWriteError& error) {
            // After a failed write the dialog stays open with its values, so the user can try OK
            // again. skin_ has been changed already, but the next OK reads the controls afresh.
            desktop::ShowError(base::DecodeFileText(error.what()));
            return;
        }
        End(IDOK);
    }

    std::wstring themeFolder_;
    // Having a value is what marks tile mode, even if the list is empty, so it must never be reset
    // while the dialog lives.
    std::optional<std::wstring> tileContent_;
    MenuSkin skin_;
    // Empty until OnInit has run, as it needs the dialog's window.
    std::optional<ui::Hints> hints_;
    // A drag in the current items' list: the entry pressed, where, and whether it moves yet; the
    // entry whose hint the list shows.
    int dragFrom_ = -1;
    POINT pressedAt_{};
    // While this is true, dragFrom_ is a valid entry: a drag starts only from one, and each way of
    // ending it clears this flag first.
    bool dragging_ = false;
    int hintEntry_ = -1;
};

} // namespace

namespace {

// Shows the editor made for one of the two modes; true when it was closed with OK.
bool ShowEditor(HWND owner, MenuEditorDialog& dialog) {
    // The dialog's template names the widget classes, so they must be registered before the dialog
    // is created; otherwise its creation can fail.
    widgets::RegisterWidgetClasses();
    const INT_PTR result = dialog.ShowModal(owner);
    // -1 means that the dialog was never shown; it is logged and then treated by the callers like
    // a cancel.
    if (result == -1)
        base::Log(L"The menu editor could not be shown");
    return result == IDOK;
}

} // namespace

// True means that the menu file has been written, since Accept closes with IDOK only after a
// successful write.
bool ShowMenuEditor(HWND owner, const std::wstring& themeFolder) {
    MenuEditorDialog dialog(themeFolder, std::nullopt);
    return ShowEditor(owner, dialog);
}

std::wstring EditTileMenuContent(HWND owner, const std::wstring& themeFolder,
                                 const std::wstring& contentList) {
    MenuEditorDialog dialog(themeFolder, contentList);
    // After a cancel or a failure the caller gets its own list back unchanged, so the result can
    // be stored without asking how the dialog ended.
    return ShowEditor(owner, dialog) && dialog.TileContent() ? *dialog.TileContent() : contentList;
}

} // namespace menus
