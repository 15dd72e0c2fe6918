/*
 * Runs the modal dialog that edits the properties of a tile or of the main tile. The dialog works
 * on its own copy of the request: Fill puts the record into the controls, Edited reads them back
 * over that record, and Apply hands the result to the site and keeps it as the new starting point.
 * The tile is changed only through Apply, which both the OK and the Apply buttons call, so Cancel
 * does not take back what was applied earlier. The main tile shares the dialog, with OnTile
 * leaving out the fields it has no use for.
 */
#include "tiles/TileProperties.h"

#include "tiles/DocumentTypes.h"
#include "tiles/TileFonts.h"
#include "tiles/TilePropertiesForm.h"
#include "tiles/TilePropertiesIds.h"

#include "base/IniValues.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "desktop/FileChooser.h"
#include "desktop/FontColourChooser.h"
#include "ui/Dialog.h"
#include "ui/Hints.h"
#include "widgets/Widgets.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tiles {

namespace {

// The action page's radio buttons, in the order of ActionKind after None.
constexpr std::array<int, 4> kActionButtons = {IDC_TP_CKPROG, IDC_TP_CKMENU, IDC_TP_CKAPP, IDC_TP_CKSHELL};

// The one place that ties buttons to kinds: Kind and ShowKind both walk kActionButtons and ask it,
// so a new kind needs a button in both.
ActionKind KindOfButton(int id) {
    switch (id) {
    case IDC_TP_CKPROG:
        return ActionKind::Program;
    case IDC_TP_CKMENU:
        return ActionKind::PopupMenu;
    case IDC_TP_CKAPP:
        return ActionKind::DocumentType;
    case IDC_TP_CKSHELL:
        return ActionKind::ShellCommand;
    default:
        return ActionKind::None;
    }
}

class TilePropertiesDialog : public ui::ModalDialog {
  public:
    TilePropertiesDialog(const PropertiesRequest& request, PropertiesSite& site)
        : ModalDialog(IDD_TILE_PROPERTIES, L"TProp"), request_(request), site_(site) {}

  protected:
    bool OnInit() override {
        widgets::SetComment(Item(IDC_TP_MAINTAB), L"Configure your tile :");
        // The rectangle is in dialog units; MapDialogRect turns it into pixels for the dialog's
        // font, so that the pages grow with it.
        RECT area{100, 2, 372, 228};
        MapDialogRect(Handle(), &area);
        const HWND look = ui::CreateDialogPage(Handle(), IDD_TILE_PAGE_LOOK, IDC_TP_PAGE_LOOK, area);
        const HWND action = ui::CreateDialogPage(Handle(), IDD_TILE_PAGE_ACTION, IDC_TP_PAGE_ACTION, area);
        widgets::SetFocusControl(Item(IDC_TP_TABICO), look);
        widgets::SetFocusControl(Item(IDC_TP_TABAPP), action);
        widgets::SetDown(Item(IDC_TP_TABICO), true);
        widgets::SetItems(Item(IDC_TP_ICONPOS),
                          {L"Icon to the Left", L"Icon Centered", L"Icon to the Right"});
        // An entry's position in either list box is the listIndex of an ActionChoice. The entries
        // must therefore stay in the order they are added, and a sorting list box would select the
        // wrong action.
        for (const wchar_t* name : ShellCommandNames)
            SendMessageW(Item(IDC_TP_LBCMD), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        for (const DocumentType& type : ReadDocumentTypes(request_.documentTypesPath))
            SendMessageW(Item(IDC_TP_LBTYPE), LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(type.description.c_str()));

        // The hints come before ShowPreview, which adds one of its own, and the pages and lists
        // before Fill, which sets their controls and selects entries by index.
        hints_.emplace(Handle());
        hints_->Add(Item(IDC_TP_OFFSETXT), L"Auto = -1");
        hints_->Add(Item(IDC_TP_ICON),
                    L"Tips : You can put only extension. For ex .doc will display Word icon");
        hints_->Add(Item(IDC_TP_COLOR), L"Tile Color when empty texture");

        Fill();
        ShowPreview();
        SetFocus(Item(IDC_TP_PROPCAP));
        // By the convention of WM_INITDIALOG, false keeps the focus that was just set.
        return false;
    }

    bool OnCommand(int id, int code, HWND control) override {
        switch (id) {
        case IDOK:
        case IDC_TP_OK:
            // IDOK counts whatever its notification code is; the dialog's own button counts only
            // when clicked, so its other notifications do not close the dialog.
            if (id == IDOK || code == BN_CLICKED) {
                Apply();
                End(IDOK);
            }
            return true;
        case IDC_TP_CANCEL:
            End(IDCANCEL);
            return true;
        case IDC_TP_APPLY:
            Apply();
            return true;
        case IDC_TP_FONTBTN:
            ChooseTileFont();
            return true;
        case IDC_TP_FNTCOL:
        case IDC_TP_FNTHCOL:
        case IDC_TP_OUTCOL:
        case IDC_TP_COLOR:
            ChooseButtonColour(id);
            return true;
        case IDC_TP_TRANS:
            // The enabled state also carries meaning: Edited reads the colour only while this
            // button is enabled.
            EnableWindow(Item(IDC_TP_COLOR), !Checked(IDC_TP_TRANS));
            ShowAppTab();
            return true;
        case IDC_TP_SHOWLABEL:
        case IDC_TP_DROP:
        case IDC_TP_OUTLINE:
        case IDC_TP_BORDER:
        case IDC_TP_RECIPIENT:
        case IDC_TP_DECOR:
            // Of these check boxes, ShowAppTab looks only at the decorative one; the others are
            // read when the dialog is applied.
            ShowAppTab();
            return true;
        case IDC_TP_SIZETEXTURE:
        case IDC_TP_SIZEICON:
            CheckSizeRule(id == IDC_TP_SIZEICON);
            return true;
        case IDC_TP_CKPROG:
        case IDC_TP_CKMENU:
        case IDC_TP_CKAPP:
        case IDC_TP_CKSHELL:
            if (code == BN_CLICKED)
                ChooseKind(KindOfButton(id));
            return true;
        case IDC_TP_LBTYPE:
            if (code == LBN_SELCHANGE)
                FillTypeExtension();
            return true;
        case IDC_TP_BRTEXTURE:
            Browse(IDC_TP_TEXTURE, L"BMP files (*.bmp)\0*.bmp\0", 1);
            return true;
        case IDC_TP_BRHOVER: {
            // The chooser starts on the GIF filter when the field names a GIF in any letter case,
            // so that files of the present kind are listed.
            const bool gif = base::ToLower(Text(IDC_TP_HOVERTEXTURE)).ends_with(L".gif");
            Browse(IDC_TP_HOVERTEXTURE, L"BMP files (*.bmp)\0*.bmp\0GIF files (*.gif)\0*.gif\0", gif ? 2 : 1);
            return true;
        }
        case IDC_TP_BRICON:
            Browse(IDC_TP_ICON, L"Ico files (*.ico)\0*.ico\0 All files (*.*)\0*.*\0", 1);
            return true;
        case IDC_TP_BRAPP:
            Browse(IDC_TP_PATH, L"Exe files (*.exe)\0*.exe\0All files (*.*)\0*.*\0", 1);
            return true;
        case IDC_TP_EDITMNU:
            SetText(IDC_TP_PATH, site_.EditMenuContent(Handle(), Text(IDC_TP_PATH)));
            return true;
        default:
            return ModalDialog::OnCommand(id, code, control);
        }
    }

    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        // The preview goes before the windows it sits in.
        if (message == WM_DESTROY)
            preview_.reset();
        return ModalDialog::OnMessage(message, wParam, lParam, handled);
    }

  private:
    void SetText(int id, const std::wstring& text) { SetWindowTextW(Item(id), text.c_str()); }
    std::wstring Text(int id) const { return ui::ItemText(Handle(), id); }
    void Check(int id, bool on) { widgets::SetChecked(Item(id), on); }
    bool Checked(int id) const { return widgets::IsChecked(Item(id)); }
    // The radio buttons are plain buttons: the dialog keeps one of each pair or set checked.
    void CheckRadio(int id, bool on) {
        SendMessageW(Item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool RadioChecked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    COLORREF ButtonColour(int id) const { return widgets::ResolveColor(widgets::Color(Item(id))); }
    int ListIndex(int id) const {
        // LB_ERR becomes -1, the value the callers take for "nothing selected".
        const LRESULT index = SendMessageW(Item(id), LB_GETCURSEL, 0, 0);
        return index == LB_ERR ? -1 : static_cast<int>(index);
    }

    // The record as it was opened or last applied, not as the controls show it now.
    const TileRecord& Tile() const { return request_.record; }
    bool OnTile() const { return !request_.mainTile; }

    void Fill() {
        const TileRecord& tile = Tile();
        // The font is kept beside the controls because its button shows only name and size; bold
        // and italic could not be read back from it.
        font_ = tile.Font;
        SetText(IDC_TP_PROPCAP, tile.Caption);
        ShowFont();
        widgets::SetColor(Item(IDC_TP_FNTCOL), tile.Font.colour);
        widgets::SetColor(Item(IDC_TP_FNTHCOL), tile.Font.hoverColour);
        widgets::SetColor(Item(IDC_TP_OUTCOL), tile.OutColor);
        widgets::SetColor(Item(IDC_TP_COLOR), tile.Color);
        Check(IDC_TP_SHOWLABEL, tile.ShowCap);
        Check(IDC_TP_DROP, tile.Shadow);
        Check(IDC_TP_OUTLINE, tile.Outline);
        SetText(IDC_TP_OFFSETXT, std::to_wstring(tile.OffsetXT));
        SetText(IDC_TP_TEXTURE, tile.Texture);
        SetText(IDC_TP_HOVERTEXTURE, tile.HoverBMP);
        // One field stands for both IconPath and ExtIcon of a tile; IconField joins them and
        // IconOfField takes them apart again in Edited. The main tile's field is the plain path.
        SetText(IDC_TP_ICON, OnTile() ? IconField(tile) : tile.IconPath);
        SetText(IDC_TP_EDITX, std::to_wstring(tile.PosX));
        SetText(IDC_TP_EDITY, std::to_wstring(tile.PosY));
        Check(IDC_TP_TRANS, tile.Transp);
        Check(IDC_TP_BORDER, tile.Border);
        CheckSizeRule(tile.Size2Ico);
        // A place outside 0 to 2 is shown as 1, centred; a stored 5 would thus be written back as
        // 1 on the next apply.
        widgets::SetItemIndex(Item(IDC_TP_ICONPOS),
                              tile.TxtPlace >= 0 && tile.TxtPlace <= 2 ? tile.TxtPlace : 1);
        EnableWindow(Item(IDC_TP_COLOR), !tile.Transp);
        SetText(IDC_TP_PATH, tile.ExePath);
        SetText(IDC_TP_PARAMS, tile.Param);
        Check(IDC_TP_RECIPIENT, OnTile() && tile.Recipient);
        Check(IDC_TP_DECOR, OnTile() && tile.TypeApp == DecorativeTile);
        for (int id : {IDC_TP_EDITX, IDC_TP_EDITY, IDC_TP_RECIPIENT, IDC_TP_DECOR})
            EnableWindow(Item(id), OnTile());

        // The main tile starts from an empty choice, as its TypeApp is not consulted.
        const ActionChoice choice = OnTile() ? ActionOf(tile.TypeApp) : ActionChoice{};
        ShowKind(choice.kind);
        if (choice.kind == ActionKind::DocumentType)
            SendMessageW(Item(IDC_TP_LBTYPE), LB_SETCURSEL, static_cast<WPARAM>(choice.listIndex), 0);
        if (choice.kind == ActionKind::ShellCommand)
            SendMessageW(Item(IDC_TP_LBCMD), LB_SETCURSEL, static_cast<WPARAM>(choice.listIndex), 0);
        // Comes after the decorative box has been set, because the tab's state depends on it.
        ShowAppTab();
    }

    // The preview shows the tile as it is when the dialog opens; the frame fits around it.
    void ShowPreview() {
        const HWND frame = Item(IDC_TP_FRAME);
        // The preview is a real tile control inside the frame. It takes its type and look from the
        // record once, so later edits in the dialog do not show in it.
        preview_ = std::make_unique<composants::TLumeBtn>(frame);
        composants::TLumeBtn& tile = *preview_;
        tile.SetPreviewMode(true);
        tile.ShowHint = false;
        tile.SetShadowVal(static_cast<std::uint8_t>(request_.context.shadowDepth));
        tile.Path = Tile().ExePath;
        if (OnTile() && Tile().TypeApp == DecorativeTile)
            tile.SetBtType(composants::btDecor);
        ApplyLook(tile, Tile(), request_.context);
        constexpr int margin = 2;
        SetWindowPos(tile.Handle(), nullptr, margin, margin, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame is measured after ApplyLook has sized the tile: a tile of 48 by 48 gets a
        // frame of 52 by 52.
        SetWindowPos(frame, nullptr, 0, 0, tile.Width() + 2 * margin, tile.Height() + 2 * margin,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        hints_->Add(tile.Handle(), PreviewHint(Tile()));
    }

    void ShowFont() { SetText(IDC_TP_FONTBTN, desktop::FontButtonCaption(font_.name, font_.size)); }

    // The "Application Settings" tab is there for a tile that does something.
    void ShowAppTab() { EnableWindow(Item(IDC_TP_TABAPP), OnTile() && !Checked(IDC_TP_DECOR)); }

    void CheckSizeRule(bool toIcon) {
        // Both buttons are set on each call, because plain radio buttons do not clear each other.
        CheckRadio(IDC_TP_SIZEICON, toIcon);
        CheckRadio(IDC_TP_SIZETEXTURE, !toIcon);
    }

    ActionKind Kind() const {
        // The first checked button decides. With none checked the kind is None, which is how a
        // tile without one of the four actions appears.
        for (int id : kActionButtons)
            if (RadioChecked(id))
                return KindOfButton(id);
        return ActionKind::None;
    }

    // The radio button of the kind checked, and only the controls of that kind enabled.
    void ShowKind(ActionKind kind) {
        // Setting all four buttons clears the old choice. For None all of them end up unchecked,
        // since no button stands for it.
        for (int id : kActionButtons)
            CheckRadio(id, KindOfButton(id) == kind);
        const ActionControls controls = ControlsFor(kind);
        EnableWindow(Item(IDC_TP_PATH), controls.path);
        EnableWindow(Item(IDC_TP_PARAMS), controls.parameters);
        EnableWindow(Item(IDC_TP_BRAPP), controls.browse);
        // The menu editor needs both the popup menu kind and a tile; on the main tile it stays
        // disabled.
        EnableWindow(Item(IDC_TP_EDITMNU), controls.menuEditor && OnTile());
        EnableWindow(Item(IDC_TP_LBTYPE), controls.types);
        EnableWindow(Item(IDC_TP_LBCMD), controls.commands);
    }

    void ChooseKind(ActionKind kind) {
        ShowKind(kind);
        // A path that starts with a dot is an extension left over from a document type, such as
        // .doc, and names no menu.
        if (kind == ActionKind::PopupMenu && Text(IDC_TP_PATH).starts_with(L"."))
            SetText(IDC_TP_PATH, L"");
        // A list chosen without an entry starts on its first one, so that the choice is a code.
        const int list = kind == ActionKind::DocumentType   ? IDC_TP_LBTYPE
                         : kind == ActionKind::ShellCommand ? IDC_TP_LBCMD
                                                            : 0;
        // A list value of 0 means that the kind has no list. An entry already selected is kept,
        // and an empty list is left alone.
        if (list && ListIndex(list) < 0 && SendMessageW(Item(list), LB_GETCOUNT, 0, 0) > 0) {
            SendMessageW(Item(list), LB_SETCURSEL, 0, 0);
            // LB_SETCURSEL sends no LBN_SELCHANGE, so the extension has to be filled in here.
            if (list == IDC_TP_LBTYPE)
                FillTypeExtension();
        }
    }

    void FillTypeExtension() {
        const int index = ListIndex(IDC_TP_LBTYPE);
        if (index < 0)
            return;
        std::wstring extension = Text(IDC_TP_PATH);
        // The types are numbered from 100 in the order of the list, so the third entry, index 2,
        // is looked up as 102. The extension goes in as the field's present text and comes back
        // through the same variable.
        GetExt(request_.documentTypesPath, 100 + index, extension);
        SetText(IDC_TP_PATH, extension);
    }

    // filter: "Name\0pattern\0" pairs; the literal's own terminating zero ends the list.
    template <std::size_t N> void Browse(int edit, const wchar_t (&filter)[N], int filterIndex) {
        // The length N is passed along because the filter has zeros inside it; read as an ordinary
        // string it would end after the first name. If the user cancels, the field stays as it is.
        if (std::optional<std::wstring> chosen = desktop::ChooseFileToOpen(
                Handle(), {{filter, N}, filterIndex, Text(edit), request_.themeFolder}))
            SetText(edit, *chosen);
    }

    void ChooseTileFont() {
        if (std::optional<desktop::FontChoice> chosen = desktop::ChooseTextFont(
                Handle(), {font_.name, font_.size, font_.bold, font_.italic}, widgets::DpiOf(Handle()))) {
            // Only the parts the chooser offers are taken over. The two colours in font_ are left
            // alone, as they have buttons of their own.
            font_.name = chosen->name;
            font_.size = chosen->size;
            font_.bold = chosen->bold;
            font_.italic = chosen->italic;
            ShowFont();
        }
    }

    void ChooseButtonColour(int id) {
        if (std::optional<COLORREF> chosen = desktop::ChooseColour(Handle(), ButtonColour(id)))
            widgets::SetColor(Item(id), *chosen);
    }

    // The tile as the dialog's controls describe it.
    TileRecord Edited() const {
        // Starting from the whole record carries over what has no control here, such as Stick2 and
        // ZOrder.
        TileRecord tile = Tile();
        tile.Font = font_;
        // The colours come from the buttons, since font_ still holds those from when the dialog
        // was filled.
        tile.Font.colour = ButtonColour(IDC_TP_FNTCOL);
        tile.Font.hoverColour = ButtonColour(IDC_TP_FNTHCOL);
        tile.Caption = Text(IDC_TP_PROPCAP);
        tile.Texture = Text(IDC_TP_TEXTURE);
        tile.HoverBMP = Text(IDC_TP_HOVERTEXTURE);
        if (OnTile()) {
            const IconChoice icon = IconOfField(
                Text(IDC_TP_ICON), request_.context.associatedProgram, request_.context.programPath,
                [](const std::wstring& path) { return base::FileExists(path); });
            tile.IconPath = icon.IconPath;
            tile.ExtIcon = icon.ExtIcon;
            tile.Param = Text(IDC_TP_PARAMS);
            tile.ExePath = Text(IDC_TP_PATH);
            // The index stays -1 for a kind without a list, and also when the list has no
            // selection.
            ActionChoice choice{Kind(), -1};
            if (choice.kind == ActionKind::DocumentType)
                choice.listIndex = ListIndex(IDC_TP_LBTYPE);
            if (choice.kind == ActionKind::ShellCommand)
                choice.listIndex = ListIndex(IDC_TP_LBCMD);
            // The decorative box and the last applied code go in together with the choice, so the
            // result does not rest on the radio buttons alone.
            tile.TypeApp = TypeAppOf(choice, Checked(IDC_TP_DECOR), Tile().TypeApp);
            tile.Recipient = Checked(IDC_TP_RECIPIENT);
            // Text that is not a number gives position 0.
            tile.PosX = base::NumberOr(Text(IDC_TP_EDITX), 0);
            tile.PosY = base::NumberOr(Text(IDC_TP_EDITY), 0);
        } else {
            tile.IconPath = Text(IDC_TP_ICON);
        }
        // While the tile is transparent the button is disabled and the record keeps its earlier
        // colour.
        if (IsWindowEnabled(Item(IDC_TP_COLOR)))
            tile.Color = ButtonColour(IDC_TP_COLOR);
        tile.Border = Checked(IDC_TP_BORDER);
        // Here unreadable text falls back to -1, the automatic offset named in the field's hint.
        tile.OffsetXT = base::NumberOr(Text(IDC_TP_OFFSETXT), -1);
        tile.ShowCap = Checked(IDC_TP_SHOWLABEL);
        tile.Shadow = Checked(IDC_TP_DROP);
        tile.OutColor = ButtonColour(IDC_TP_OUTCOL);
        tile.Outline = Checked(IDC_TP_OUTLINE);
        const int place = widgets::ItemIndex(Item(IDC_TP_ICONPOS));
        tile.TxtPlace = place >= 0 ? place : 1;
        tile.Size2Ico = RadioChecked(IDC_TP_SIZEICON);
        tile.Transp = Checked(IDC_TP_TRANS);
        return tile;
    }

    // The tile takes what the dialog shows; what it was until now is what the next apply starts
    // from (a tile made decorative and back again, say).
    void Apply() {
        const TileRecord edited = Edited();
        site_.ApplyProperties(edited);
        request_.record = edited;
    }

    PropertiesRequest request_;
    // Held by reference, so the site must outlive the dialog; the request is a copy because Apply
    // changes its record.
    PropertiesSite& site_;
    base::FontKeys font_;
    // Optional because the hints need the dialog's window, which does not exist yet when the
    // object is constructed.
    std::optional<ui::Hints> hints_;
    std::unique_ptr<composants::TLumeBtn> preview_;
};

} // namespace

// True means that the dialog was closed with OK. After Apply and then Cancel the result is false
// although the tile has changed, so the caller cannot take false for "nothing happened".
bool ShowTileProperties(HWND owner, const PropertiesRequest& request, PropertiesSite& site) {
    // The classes must be registered before the dialog is created, because Windows does not create
    // a dialog whose template names an unknown class.
    widgets::RegisterWidgetClasses();
    TilePropertiesDialog dialog(request, site);
    const INT_PTR result = dialog.ShowModal(owner);
    // A result of -1 means that the dialog never came up; it is logged, and the caller gets false
    // as for Cancel.
    if (result == -1)
        base::Log(L"The tile properties could not be shown");
    return result == IDOK;
}

} // namespace tiles
