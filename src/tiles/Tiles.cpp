/*
 * Turns stored tile records into live tile controls, most of them inside small borderless host
 * windows, and reads the live state back into records for saving. On the way in, ShownLook settles
 * the fallbacks, ApplyLook pushes the result into the control, and only then is the tile placed,
 * because placement needs its final width and height. CaptureLook and CurrentRecord go the other
 * way. A tile can exist without a host: the group functions attach and detach one while the
 * control keeps its state. Freeing entries bumps generation_, which tells callers that an entry
 * they held may be gone.
 */
#include "tiles/Tiles.h"

#include "desktop/DesktopWindows.h"
#include "base/Paths.h"
#include "tiles/TileFonts.h"

#include <shellapi.h>

namespace tiles {

namespace {

// The 64 by 64 bounds are provisional: AddTile and OpenHostWindow resize the window to the tile
// once the tile's size is known.
ui::FormOptions HostOptions() {
    ui::FormOptions options;
    options.className = L"TTileHost";
    options.borderless = true;
    options.toolWindow = true;
    options.bounds = RECT{0, 0, 64, 64};
    return options;
}

} // namespace

// The fallback matters for the main tile, whose settings reach ApplyLook unchecked: a TxtPlace of
// 7 leaves its icon where it was. On the AddTile path ShownLook has already turned 7 into 1.
composants::TIconPos IconPosOf(int txtPlace, composants::TIconPos otherwise) {
    switch (txtPlace) {
    case 0:
        return composants::icoLeft;
    case 1:
        return composants::icoCenter;
    case 2:
        return composants::icoRight;
    default:
        return otherwise;
    }
}

// A position other than left or right is written as 1, so the result stays within 0 to 2 and
// IconPosOf accepts it when read back.
int TxtPlaceOf(composants::TIconPos position) {
    switch (position) {
    case composants::icoLeft:
        return 0;
    case composants::icoRight:
        return 2;
    default:
        return 1;
    }
}

// The shadow depth is not part of the look: AddTile and ApplyMainTile set it before calling this,
// so that the closing SetTransForm paints with it. A new property belongs above that last call for
// the same reason.
void ApplyLook(composants::TLumeBtn& tile, const TileLook& look, const TileContext& context) {
    tile.SetCaption(look.Caption);
    tile.SetShowCaption(look.ShowCap);
    tile.SetTexture(look.Texture);
    tile.SetHoverTexture(look.HoverBMP);
    tile.SetBorder(look.Border);
    tile.SetIconSize(look.IcoSize);
    tile.SetIconPath(look.IconPath);
    tile.SetOffsetXT(look.OffsetXT);
    tile.SetSizeToIcon(look.Size2Ico);
    tile.SetIconPos(IconPosOf(look.TxtPlace, tile.IconPos()));
    tile.SetColor(look.Color);
    tile.SetFont(ToTileFont(look.Font));
    tile.HighColor = look.Font.hoverColour;
    tile.ShadowCol = context.shadowColour;
    tile.SetShadow(look.Shadow);
    tile.SetOutlined(look.Outline);
    tile.SetOutlineColor(look.OutColor);
    tile.SetHoverColor(context.HoverCol);
    tile.SetTransForm(look.Transp); // sizes, shapes and paints the tile
}

// The reverse of ApplyLook. The text's hover colour is folded back into the font keys, while the
// shadow colour and the tile's hover colour are left out because they come from the context, not
// from the tile.
TileLook CaptureLook(const composants::TLumeBtn& tile) {
    TileLook look;
    look.Caption = tile.Caption();
    look.ShowCap = tile.ShowCaption();
    look.Texture = tile.Texture();
    look.HoverBMP = tile.HoverTexture();
    look.IconPath = tile.IconPath();
    look.IcoSize = tile.IconSize();
    look.OffsetXT = tile.OffsetXT();
    look.TxtPlace = TxtPlaceOf(tile.IconPos());
    look.Border = tile.Border();
    look.Size2Ico = tile.SizeToIcon();
    look.Transp = tile.TransForm();
    look.Shadow = tile.Shadow();
    look.Outline = tile.Outlined();
    look.OutColor = tile.OutlineColor();
    look.Color = tile.OpaqueColor();
    look.Font = ToFontKeys(tile.Font(), tile.HighColor);
    return look;
}

// The checks read both `input` (what was asked for) and `look` (what is left after earlier steps),
// so their order matters. extIcon is written only when the icon is named by an extension; the
// caller clears it beforehand.
TileLook ShownLook(const TileLook& input, const TileContext& context, std::wstring& extIcon) {
    TileLook look = input;
    if (!input.Texture.empty() && !base::FileExists(input.Texture))
        look.Texture.clear();
    // With the path emptied, the two icon lookups below are skipped, and only the invisibility
    // check can put an icon back.
    if (input.IcoSize == 80) { // the defaults' "without icon"
        look.IcoSize = 16;
        look.IconPath.clear();
    }
    // The fallbacks apply one after the other: an extension without a program leaves no icon,
    // which the last one then makes up for.
    if (!look.IconPath.empty() && look.IconPath[0] == L'.') {
        // For ".doc", extIcon becomes ".doc" and the program is looked up under the made-up file
        // name "h.doc". Without a lookup function the path becomes empty.
        extIcon = look.IconPath.substr(0, 4);
        look.IconPath = context.associatedProgram ? context.associatedProgram(L"h" + look.IconPath) : L"";
    }
    // A program named without its folder ("notepad.exe", as "Default Icon" takes a tile's target)
    // is found where the system looks for it.
    if (!look.IconPath.empty() && base::FindProgramFile(look.IconPath).empty() &&
        !base::FolderExists(look.IconPath))
        look.IconPath = context.programPath;
    // All four conditions must hold: no icon left, no texture file, transparent, no caption. For
    // example, a transparent tile with icon size 80 and neither caption nor texture becomes
    // opaque, sized to its icon, and shows the running program's icon at size 16.
    if (look.IconPath.empty() && !base::FileExists(input.Texture) && look.Transp && input.Caption.empty()) {
        // A tile is never left invisible.
        look.Transp = false;
        look.Size2Ico = true;
        look.IconPath = context.programPath;
    }
    if (look.TxtPlace < 0 || look.TxtPlace > 2)
        look.TxtPlace = 1;
    return look;
}

// Plug-in entries survive this call and go with the vector; they hold only a window handle, so the
// plug-in's form is not destroyed.
TileList::~TileList() {
    RemoveAllTiles();
}

// The returned reference stays valid while the list grows, since the vector holds pointers to the
// entries, but not once the entry is removed.
TAppBtn& TileList::AddTile(const TileRecord& input, const TileContext& context) {
    auto entry = std::make_unique<TAppBtn>();
    TileRecord& record = entry->record;
    record = input;
    record.ExtIcon.clear();

    // An entry that is not visible gets a tile with no host; OpenHostWindow can supply one later.
    if (record.Visib)
        entry->Form = std::make_unique<ui::Form>(HostOptions());
    entry->Tile = std::make_unique<composants::TLumeBtn>(entry->Form ? entry->Form->Handle() : nullptr);
    composants::TLumeBtn& tile = *entry->Tile;
    if (entry->Form)
        tile.Tag = reinterpret_cast<std::intptr_t>(entry->Form->Handle());
    if (context.attachHandlers)
        context.attachHandlers(tile);
    tile.ShowHint = !context.NoToolTips;
    if (record.TypeApp == DecorativeTile)
        tile.SetBtType(composants::btDecor);

    tile.Recipient = input.Recipient;
    // CurrentRecord reads the path back from the tile, so a decorative tile is saved with an empty
    // ExePath.
    tile.Path = record.TypeApp == DecorativeTile ? L"" : input.ExePath;
    tile.Param = input.Param;
    tile.SetHover(context.hover);
    tile.SetShadowVal(static_cast<std::uint8_t>(context.shadowDepth));

    // Only ExtIcon reaches the record here. The fallbacks chosen by ShownLook go to the control,
    // from which CurrentRecord later picks them up.
    ApplyLook(tile, ShownLook(input, context, record.ExtIcon), context);

    // Must come after ApplyLook: until then the width and height are not the final ones.
    TilePlacementInput placement;
    placement.stored = POINT{input.PosX, input.PosY};
    placement.tileSize = SIZE{tile.Width(), tile.Height()};
    placement.Stick2 = input.Stick2;
    placement.Stick2Dock = input.Stick2Dock;
    placement.Visib = input.Visib;
    placement.themeDebugMode = context.themeDebugMode;
    POINT at = PlaceTile(placement, context.fit);
    // The record takes the position PlaceTile decided on, which may differ from the stored one.
    record.PosX = at.x;
    record.PosY = at.y;
    if (entry->Form) {
        DragAcceptFiles(tile.Handle(), TRUE);
        SetWindowPos(entry->Form->Handle(), nullptr, at.x, at.y, tile.Width(), tile.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Shaped while hidden: a shape given to a shown window redraws the desktop behind it.
        tile.UpdateFace();
        entry->Form->Show(false);
        if (context.onTopChecked && record.Stick2Dock)
            desktop::SetWindowOrder(entry->Form->Handle(), 1);
        else
            desktop::SetWindowOrder(entry->Form->Handle(), record.ZOrder);
    }
    // The entry joins the list last, so an exception during the steps above frees it and leaves
    // the list unchanged.
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

// Walking backwards keeps the indexes still to be visited valid after each erase. With tile,
// plug-in, tile, index 2 is erased, 1 is skipped and 0 is erased, which leaves the plug-in entry
// alone at index 0.
void TileList::RemoveAllTiles() {
    ++generation_;
    for (size_t i = entries_.size(); i-- > 0;) {
        TAppBtn& entry = *entries_[i];
        if (!entry.Tile)
            continue; // plug-in entries stay
        if (entry.Form)
            entry.Form->Hide();
        // The tile's window sits inside the host window, so it is freed while its parent still
        // exists.
        entry.Tile.reset();
        entry.Form.reset();
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Starts from a copy of the stored record so that values the control does not hold, such as
// NumBtn, Stick2 and ZOrder, are kept. The position comes from the window when there is one, since
// the window may have moved since the record was written.
TileRecord TileList::CurrentRecord(const TAppBtn& entry) {
    TileRecord record = entry.record;
    if (HWND window = entry.Window()) {
        RECT at{};
        GetWindowRect(window, &at);
        record.PosX = at.left;
        record.PosY = at.top;
    }
    if (!entry.Tile)
        return record;
    const composants::TLumeBtn& tile = *entry.Tile;
    // Assigns only the TileLook base of the record; the fields TileRecord adds are untouched.
    static_cast<TileLook&>(record) = CaptureLook(tile);
    record.ExePath = tile.Path;
    record.Param = tile.Param;
    record.Recipient = tile.Recipient;
    return record;
}

std::vector<TileRecord> TileList::CurrentRecords() const {
    std::vector<TileRecord> records;
    for (const auto& entry : entries_)
        if (entry->Tile)
            records.push_back(CurrentRecord(*entry));
    return records;
}

// Does nothing for an entry that is not in the list. Otherwise the argument refers to a freed
// object on return, so the caller must not use it again.
void TileList::RemoveTile(const TAppBtn& entry) {
    auto index = IndexOf(entry);
    if (!index)
        return;
    ++generation_;
    // Out of the list first: whatever runs while the windows go finds no half-freed entry.
    std::unique_ptr<TAppBtn> removed = std::move(entries_[*index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*index));
    if (removed->Form)
        removed->Form->Hide();
    removed->Tile.reset();
    removed->Form.reset();
}

// Compares addresses, not contents, so two entries with equal records stay distinct and the
// argument itself is never read.
std::optional<std::size_t> TileList::IndexOf(const TAppBtn& entry) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get() == &entry)
            return i;
    return std::nullopt;
}

std::vector<EntryView> TileList::Views() const {
    std::vector<EntryView> views;
    views.reserve(entries_.size());
    for (const auto& entry : entries_) {
        EntryView view;
        view.NumBtn = entry->record.NumBtn;
        view.Stick2 = entry->record.Stick2;
        view.Stick2Dock = entry->record.Stick2Dock;
        view.Visib = entry->record.Visib;
        view.decorative = entry->Decorative();
        view.hasWindow = entry->Window() != nullptr;
        if (view.hasWindow) {
            GetWindowRect(entry->Window(), &view.rect);
        } else {
            // Without a window the rectangle is built from the record: a 64 by 48 tile at (100,
            // 50) gives {100, 50, 164, 98}. With no tile either, it has no area.
            const int w = entry->Tile ? entry->Tile->Width() : 0;
            const int h = entry->Tile ? entry->Tile->Height() : 0;
            view.rect =
                RECT{entry->record.PosX, entry->record.PosY, entry->record.PosX + w, entry->record.PosY + h};
        }
        views.push_back(view);
    }
    return views;
}

// When a host is already open, its position is kept and only the stacking, the painting and the
// showing are done again.
void TileList::OpenHostWindow(TAppBtn& entry, bool topmost) {
    if (!entry.Tile)
        return;
    composants::TLumeBtn& tile = *entry.Tile;
    if (!entry.Form) {
        entry.Form = std::make_unique<ui::Form>(HostOptions());
        tile.SetHost(entry.Form->Handle());
        tile.Tag = reinterpret_cast<std::intptr_t>(entry.Form->Handle());
        SetWindowPos(entry.Form->Handle(), nullptr, entry.record.PosX, entry.record.PosY, tile.Width(),
                     tile.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        DragAcceptFiles(tile.Handle(), TRUE);
    }
    desktop::SetWindowOrder(entry.Form->Handle(), topmost ? 1 : entry.record.ZOrder);
    // Setting the value it already has looks redundant, but the call runs the tile's sizing,
    // shaping and painting again, now for the current host.
    tile.SetTransForm(tile.TransForm());
    tile.UpdateFace();
    entry.Form->Show(false);
}

// The window's position is not read here: a later OpenHostWindow uses whatever PosX and PosY hold
// at that time.
void TileList::CloseHostWindow(TAppBtn& entry) {
    if (!entry.Form)
        return;
    entry.Form->Hide();
    if (entry.Tile) {
        DragAcceptFiles(entry.Tile->Handle(), FALSE);
        // Detached before the form is freed, because destroying a parent window destroys its
        // children too.
        entry.Tile->SetHost(nullptr);
    }
    entry.Form.reset();
}

// Counts from where the window really is, not from the record: with the window at x 200 and a
// stored 180, a dx of 10 records 210.
void ShiftEntry(TAppBtn& entry, int dx, int dy, ui::WindowMoves& moves) {
    if (HWND window = entry.Window()) {
        RECT at{};
        GetWindowRect(window, &at);
        entry.record.PosX = at.left + dx;
        entry.record.PosY = at.top + dy;
        moves.Move(window, entry.record.PosX, entry.record.PosY);
    } else {
        entry.record.PosX += dx;
        entry.record.PosY += dy;
    }
}

MainTilePlacement ApplyMainTile(composants::TLumeBtn& tile, const MainTileSettings& main,
                                const TileContext& context) {
    tile.SetPreviewMode(false);
    tile.SetBlended(false);
    // Hover stays off while the look is applied and is set from the context only after the host
    // has been moved.
    tile.SetHover(false);
    tile.Path.clear();
    tile.SetShadowVal(static_cast<std::uint8_t>(main.shval));
    ApplyLook(tile, main, context);
    HWND host = GetParent(tile.Handle());
    MainTilePlacement placement =
        PlaceMainTile(POINT{main.PosX, main.PosY}, SIZE{tile.Width(), tile.Height()}, context.fit);
    if (host)
        SetWindowPos(host, nullptr, placement.position.x, placement.position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tile.SetHover(context.hover);
    return placement;
}

// The position is passed in because it belongs to the main window, not to the tile control.
MainTileSettings CurrentMainTile(const composants::TLumeBtn& tile, POINT mainWindowPosition) {
    MainTileSettings main;
    static_cast<TileLook&>(main) = CaptureLook(tile);
    main.shval = tile.ShadowVal();
    main.PosX = mainWindowPosition.x;
    main.PosY = mainWindowPosition.y;
    return main;
}

} // namespace tiles
