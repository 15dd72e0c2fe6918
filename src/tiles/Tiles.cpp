#include "tiles/Tiles.h"

#include "desktop/DesktopWindows.h"
#include "base/Paths.h"
#include "tiles/TileFonts.h"

#include <shellapi.h>

namespace tiles {

namespace {

ui::FormOptions HostOptions() {
    ui::FormOptions options;
    options.className = L"TTileHost";
    options.borderless = true;
    options.toolWindow = true;
    options.bounds = RECT{0, 0, 64, 64};
    return options;
}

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

// The caption font, its hover colour and the theme's shadow colour, alike for tiles and main tile.
void ApplyFont(composants::TLumeBtn& tile, const base::FontKeys& font, const TileContext& context) {
    tile.SetFont(ToTileFont(font));
    tile.HighColor = font.hoverColour;
    tile.ShadowCol = context.shadowColour;
}

} // namespace

TileList::~TileList() {
    RemoveAllTiles();
}

TAppBtn& TileList::AddTile(const TileRecord& input, const TileContext& context) {
    auto entry = std::make_unique<TAppBtn>();
    TileRecord& record = entry->record;
    record = input;
    record.ExtIcon.clear();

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

    tile.SetCaption(input.Caption);
    tile.SetOffsetXT(input.OffsetXT);
    tile.SetShowCaption(input.ShowCap);
    tile.SetHoverTexture(input.HoverBMP);
    tile.Recipient = input.Recipient;
    tile.SetTexture(input.Texture.empty() || base::FileExists(input.Texture) ? input.Texture : L"");
    tile.SetBorder(input.Border);

    std::wstring iconPath = input.IconPath;
    bool transparent = input.Transp;
    bool sizeToIcon = input.Size2Ico;
    if (input.IcoSize == 80) { // the defaults' "without icon"
        tile.SetIconSize(16);
        iconPath.clear();
    } else {
        tile.SetIconSize(input.IcoSize);
    }
    if (!iconPath.empty() && iconPath[0] == L'.') {
        record.ExtIcon = iconPath.substr(0, 4);
        iconPath = context.associatedProgram ? context.associatedProgram(L"h" + iconPath) : L"";
    } else if (!iconPath.empty() && !base::FileExists(iconPath) && !base::FolderExists(iconPath)) {
        iconPath = context.programPath;
    } else if (iconPath.empty() && !base::FileExists(input.Texture) && transparent && input.Caption.empty()) {
        // A tile is never left invisible.
        transparent = false;
        sizeToIcon = true;
        iconPath = context.programPath;
    }
    tile.SetIconPath(iconPath);

    tile.SetHover(context.hover);
    tile.SetHoverColor(context.HoverCol);
    tile.SetOutlineColor(input.OutColor);
    tile.SetOutlined(input.Outline);
    tile.SetIconPos(IconPosOf(input.TxtPlace, composants::icoCenter));
    tile.SetSizeToIcon(sizeToIcon);
    tile.Path = record.TypeApp == DecorativeTile ? L"" : input.ExePath;
    tile.Param = input.Param;
    tile.SetColor(input.Color);
    ApplyFont(tile, input.Font, context);

    tile.SetShadowVal(static_cast<std::uint8_t>(context.shadowDepth));
    tile.SetShadow(input.Shadow);
    tile.SetTransForm(transparent); // sizes, shapes and paints the tile

    TilePlacementInput placement;
    placement.stored = POINT{input.PosX, input.PosY};
    placement.tileSize = SIZE{tile.Width(), tile.Height()};
    placement.Stick2 = input.Stick2;
    placement.Stick2Dock = input.Stick2Dock;
    placement.Visib = input.Visib;
    placement.themeDebugMode = context.themeDebugMode;
    POINT at = PlaceTile(placement, context.fit);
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
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

void TileList::RemoveAllTiles() {
    for (size_t i = entries_.size(); i-- > 0;) {
        TAppBtn& entry = *entries_[i];
        if (!entry.Tile)
            continue; // plug-in entries stay
        if (entry.Form)
            entry.Form->Hide();
        entry.Tile.reset();
        entry.Form.reset();
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::vector<TileRecord> TileList::CurrentRecords() const {
    std::vector<TileRecord> records;
    for (const auto& entry : entries_) {
        if (!entry->Tile)
            continue;
        const composants::TLumeBtn& tile = *entry->Tile;
        TileRecord record = entry->record;
        if (entry->Form) {
            RECT at{};
            GetWindowRect(entry->Form->Handle(), &at);
            record.PosX = at.left;
            record.PosY = at.top;
        }
        record.Caption = tile.Caption();
        record.ExePath = tile.Path;
        record.Param = tile.Param;
        record.IconPath = tile.IconPath();
        record.Texture = tile.Texture();
        record.HoverBMP = tile.HoverTexture();
        record.TxtPlace = TxtPlaceOf(tile.IconPos());
        record.OffsetXT = tile.OffsetXT();
        record.IcoSize = tile.IconSize();
        record.Transp = tile.TransForm();
        record.Recipient = tile.Recipient;
        record.Border = tile.Border();
        record.ShowCap = tile.ShowCaption();
        record.Size2Ico = tile.SizeToIcon();
        record.Shadow = tile.Shadow();
        record.Outline = tile.Outlined();
        record.OutColor = tile.OutlineColor();
        record.Color = tile.OpaqueColor();
        record.Font = ToFontKeys(tile.Font(), tile.HighColor);
        records.push_back(std::move(record));
    }
    return records;
}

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
        view.hasWindow = entry->Form != nullptr;
        if (entry->Form) {
            GetWindowRect(entry->Form->Handle(), &view.rect);
        } else {
            const int w = entry->Tile ? entry->Tile->Width() : 0;
            const int h = entry->Tile ? entry->Tile->Height() : 0;
            view.rect =
                RECT{entry->record.PosX, entry->record.PosY, entry->record.PosX + w, entry->record.PosY + h};
        }
        views.push_back(view);
    }
    return views;
}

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
    tile.SetTransForm(tile.TransForm());
    tile.UpdateFace();
    entry.Form->Show(false);
}

void TileList::CloseHostWindow(TAppBtn& entry) {
    if (!entry.Form)
        return;
    entry.Form->Hide();
    if (entry.Tile) {
        DragAcceptFiles(entry.Tile->Handle(), FALSE);
        entry.Tile->SetHost(nullptr);
    }
    entry.Form.reset();
}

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
    tile.SetHover(false);
    tile.SetCaption(main.caption);
    tile.SetShowCaption(main.ShowCap);
    tile.SetTexture(main.texture);
    tile.SetHoverTexture(main.HoverBMP);
    tile.SetBorder(main.border);
    tile.SetIconSize(main.iconsize);
    tile.SetIconPath(main.icon);
    tile.SetOffsetXT(main.OffsetXT);
    tile.SetSizeToIcon(main.size2ico);
    tile.SetIconPos(IconPosOf(main.txtplace, tile.IconPos()));
    tile.SetColor(main.Color);
    ApplyFont(tile, main.Font, context);
    tile.SetShadowVal(static_cast<std::uint8_t>(main.shval));
    tile.SetShadow(main.shadow);
    tile.SetOutlined(main.outline);
    tile.SetOutlineColor(main.outcolor);
    tile.Path.clear();
    tile.SetHoverColor(context.HoverCol);
    HWND host = GetParent(tile.Handle());
    MainTilePlacement placement =
        PlaceMainTile(POINT{main.PosX, main.PosY}, SIZE{tile.Width(), tile.Height()}, context.fit);
    if (host)
        SetWindowPos(host, nullptr, placement.position.x, placement.position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tile.SetTransForm(main.transp);
    tile.SetHover(context.hover);
    return placement;
}

MainTileSettings CurrentMainTile(const composants::TLumeBtn& tile, POINT mainWindowPosition) {
    MainTileSettings main;
    main.caption = tile.Caption();
    main.ShowCap = tile.ShowCaption();
    main.texture = tile.Texture();
    main.HoverBMP = tile.HoverTexture();
    main.border = tile.Border();
    main.iconsize = tile.IconSize();
    main.icon = tile.IconPath();
    main.OffsetXT = tile.OffsetXT();
    main.size2ico = tile.SizeToIcon();
    main.txtplace = TxtPlaceOf(tile.IconPos());
    main.Color = tile.OpaqueColor();
    main.Font = ToFontKeys(tile.Font(), tile.HighColor);
    main.shval = tile.ShadowVal();
    main.shadow = tile.Shadow();
    main.outline = tile.Outlined();
    main.outcolor = tile.OutlineColor();
    main.PosX = mainWindowPosition.x;
    main.PosY = mainWindowPosition.y;
    main.transp = tile.TransForm();
    return main;
}

} // namespace tiles
