// The tile control: a skinnable button showing a texture or a colour, an icon, a caption with
// shadow and outline, a border and a group mark. Its setters decide whether the tile is resized,
// reshaped or repainted; the tile keeps its host window (its parent) at its own size and shape.
#pragma once

#include "Composants/LumeBtnLayout.h"
#include "ui/Control.h"
#include "ui/DibBitmap.h"
#include "ui/Handles.h"
#include "ui/Timer.h"

#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace composants {

// Icons come from .ico files and from programs' icon resources; the program hands its loaders in
// once at start (they belong to the desktop services, which these controls do not link).
// depth: a bit count, -1 for rich colour, other negative values for 16 colours.
using IconLoader = ui::UniqueIcon (*)(std::wstring_view path, int size, int depth);
struct IconLoaders {
    IconLoader fromIconFile = nullptr;
    IconLoader fromModule = nullptr;
};
void SetIconLoaders(const IconLoaders& loaders);

// What a recipient tile does with files dropped on it goes through the desktop services, handed in
// by the program like the icon loaders. Missing services leave recipient drops without effect.
struct DropServices {
    // sources: paths separated by "|"; operation 1 copies, 3 moves.
    bool (*fileOperation)(HWND owner, std::wstring_view sources, std::wstring_view destination,
                          int operation) = nullptr;
    std::wstring (*associatedProgram)(std::wstring_view fileName) = nullptr;
    bool (*open)(std::wstring_view target, std::wstring_view parameters, std::wstring_view verb) = nullptr;
};
void SetDropServices(const DropServices& services);

// Mouse-enter reports to the main window (theme debug mode).
void SetTileDebugNotifications(bool on);

// The desktop behind the tiles is being redrawn (a window over them went away, the wallpaper or
// the screen changed, a tile moved or took another shape). Every shown tile of the thread paints
// its face again a moment later, and again twice over the following second: under Wine's virtual
// desktop the desktop process draws the wallpaper over shaped windows some time after the change,
// and nothing tells the tiles when it has. A repaint is one copy of each tile's face.
void RepaintTilesSoon();
// Windows other than tiles that the desktop draws over all the same (the plug-ins' windows): asked
// for at each of those repaints and painted again whole with the tiles. Empty: none.
void SetWindowsRepaintedWithTiles(std::function<std::vector<HWND>()> windows);

// A drive root, or an existing folder.
bool IsFolderPath(const std::wstring& path);

// The tile's font: a LOGFONT description and the text colour.
struct TileFont {
    LOGFONTW description{};
    COLORREF color = 0;
};
TileFont DefaultTileFont();

class GifAnimation;

class TLumeBtn : public ui::Control {
  public:
    // parent: the host window; null parks the tile until it gets one.
    explicit TLumeBtn(HWND parent);
    ~TLumeBtn() override;

    // Moves the tile onto another host window. Null parks it on a hidden window of the program's
    // own, where it keeps its state without painting or shaping anything (a tile of a closed
    // group). A new host takes the tile's size and shape once the caller re-applies TransForm.
    void SetHost(HWND host);

    const std::wstring& Texture() const { return texture_; }
    void SetTexture(const std::wstring& value);
    const std::wstring& HoverTexture() const { return hoverTexture_; }
    void SetHoverTexture(const std::wstring& value);
    int IconSize() const { return iconSize_; }
    void SetIconSize(int value);
    TIconPos IconPos() const { return iconPos_; }
    void SetIconPos(TIconPos value);
    bool SizeToIcon() const { return sizeToIcon_; }
    void SetSizeToIcon(bool value);
    bool Border() const { return border_; }
    void SetBorder(bool value);
    bool TransForm() const { return transForm_; }
    void SetTransForm(bool value);
    bool Blended() const { return blended_; }
    void SetBlended(bool value);
    bool Hover() const { return hover_; }
    void SetHover(bool value) { hover_ = value; }
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    const std::wstring& IconPath() const { return iconPath_; }
    void SetIconPath(const std::wstring& value);
    TGroupeState Groupe() const { return groupe_; }
    void SetGroupe(TGroupeState value);
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF value);
    // The colour the tile has when it is not transparent: what the theme files keep, so that a
    // transparent tile made opaque again gets its own colour back.
    COLORREF OpaqueColor() const { return transForm_ ? savedColor_ : color_; }
    COLORREF OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(COLORREF value);
    bool Outlined() const { return outlined_; }
    void SetOutlined(bool value);
    COLORREF HighColor = 0xFF0000;
    COLORREF HoverColor() const { return hoverColor_; }
    void SetHoverColor(COLORREF value);
    std::wstring Path;
    std::wstring Param;
    TButtonType BtType() const { return btType_; }
    void SetBtType(TButtonType value);
    bool NoCaption() const { return noCaption_; }
    void SetNoCaption(bool value);
    // The icon drawn now (owned by the tile); null when there is none.
    HICON IconHandle() const { return icon_.get(); }
    // Keeps a copy: the caller keeps its own icon.
    void SetIconHandle(HICON value);
    bool Recipient = false;
    bool PreviewMode() const { return previewMode_; }
    void SetPreviewMode(bool value);
    int OffsetX = -1;
    int OffsetY = -1;
    int OffsetXT() const { return offsetXT_; }
    void SetOffsetXT(int value);
    int OffsetYT() const { return offsetYT_; }
    void SetOffsetYT(int value);
    bool Shadow() const { return shadow_; }
    void SetShadow(bool value);
    std::uint8_t ShadowVal() const { return shadowVal_; }
    void SetShadowVal(std::uint8_t value);
    int DesiredWidth() const { return desiredWidth_; }
    void SetDesiredWidth(int value);
    int SX1 = 10;
    int SX2 = 15;

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& value);
    const TileFont& Font() const { return font_; }
    void SetFont(const TileFont& value);
    bool Enabled() const;
    void SetEnabled(bool value);
    // For a tile on a host window: that window's handle; -1 for the main tile.
    std::intptr_t Tag = 0;
    bool ShowHint = true;
    // The caption as of the last paint outside preview mode.
    const std::wstring& Hint() const { return hint_; }

    // Theme values the paint uses besides the tile's own.
    COLORREF ShadowCol = RGB(100, 100, 100);
    int MaxTextW = -1;

    void AdjustSize();
    // Files dropped on the tile or on its host window; the drop handle is released here.
    void DropFiles(HDROP drop);

    // The hover state and the shape flag, as the paint and the tile handlers see them.
    bool MouseIn() const { return mouseIn_; }
    // The tile shows as if the pointer were not on it, until it next comes in.
    void ForgetMouseIn() { mouseIn_ = false; }
    bool RegionDirty() const { return regionDirty_; }
    const std::wstring& CurrentTexture() const { return curTexture_; }
    // An animated hover picture is playing over the tile.
    bool GifHover() const { return gifHover_; }
    // The next paint rebuilds the host window's shape, as after a change of size or look.
    void InvalidateShape();
    // Composes the face when anything it shows has changed since, and gives the host window the
    // tile's shape when that changed. A host is shaped before it is first shown: a hidden window
    // takes its shape without any redraw of the desktop behind it. A shown host is repainted.
    void UpdateFace();

  protected:
    void Paint(HDC dc, const RECT& client) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // What the face shows besides the properties whose setters mark it stale: the public values
    // and the states that change without a setter of the tile.
    struct FaceInputs {
        COLORREF highColor = 0, shadowColor = 0;
        int maxTextWidth = 0, offsetX = 0, offsetY = 0, sx1 = 0, sx2 = 0;
        bool enabled = false, blended = false, mouseIn = false;
        SIZE client{0, 0};
        bool operator==(const FaceInputs& other) const {
            return highColor == other.highColor && shadowColor == other.shadowColor &&
                   maxTextWidth == other.maxTextWidth && offsetX == other.offsetX &&
                   offsetY == other.offsetY && sx1 == other.sx1 && sx2 == other.sx2 &&
                   enabled == other.enabled && blended == other.blended && mouseIn == other.mouseIn &&
                   client.cx == other.client.cx && client.cy == other.client.cy;
        }
    };
    FaceInputs CurrentFaceInputs() const;
    // A property the face shows changed: the next paint composes it again.
    void Changed();
    void ComposeFace(const std::shared_ptr<ui::DibBitmap>& cached, const RECT& client);
    void ApplyShape(HWND host);
    void PaintTo(HDC dc);
    void ShowFace(HDC dc);
    void MouseEnter();
    void MouseLeave();
    // The pointer can no longer be over the tile (its host hid or went away): the hover ends as
    // if it had left.
    void PointerGone();
    // The tile's entry in the tooltip window of its thread.
    void AddTooltip();
    void RemoveTooltip();
    void DropOnRecipient(HDROP drop);
    SIZE MeasureText(const std::wstring& text) const;
    ui::UniqueFont CreatePaintFont() const;
    void ApplyColor(COLORREF value, bool fromTransForm);
    HWND HostWindow() const;
    bool StartGifHover();
    void StopGifHover();
    void NextHoverFrame();

    std::wstring texture_, hoverTexture_, iconPath_, curTexture_, caption_, hint_;
    int iconSize_ = 48;
    TIconPos iconPos_ = icoCenter;
    bool sizeToIcon_ = false, border_ = true, transForm_ = false, blended_ = false, hover_ = false;
    bool showCaption_ = false, outlined_ = false, noCaption_ = false, previewMode_ = false, shadow_ = false;
    TGroupeState groupe_ = gNone;
    COLORREF color_ = RGB(0, 1, 2), savedColor_ = RGB(0, 1, 2), outlineColor_ = 0, hoverColor_ = 0;
    TButtonType btType_ = btNormal;
    ui::UniqueIcon icon_;
    int offsetXT_ = -1, offsetYT_ = -1;
    std::uint8_t shadowVal_ = 1;
    int desiredWidth_ = 0;
    TileFont font_ = DefaultTileFont();

    // The face as last composed, with the texture picture and the inputs it was composed from; a
    // repaint with nothing changed is one copy of it.
    ui::DibBitmap face_, overlay_;
    std::shared_ptr<ui::DibBitmap> faceTexture_;
    FaceInputs faceInputs_;
    bool faceStale_ = true;
    // When the texture file was last looked up; a file changed on disk shows at the first paint
    // after the next look-up.
    ULONGLONG textureCheckedAt_ = 0;

    std::wstring tipText_; // what the tooltip window reads while it shows

    bool mouseIn_ = false;
    bool gifHover_ = false;
    bool regionDirty_ = false;
    bool entered_ = false;
    int texWidth_ = 120, texHeight_ = 20;

    // Expires with the control: code that pumps messages checks it before it uses the control
    // again, as a handler run meanwhile may have freed it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::unique_ptr<GifAnimation> hoverAnimation_;
    int hoverFrame_ = 0;
    static constexpr unsigned kDefaultHoverFrameMs = 100;
    ui::Timer hoverTimer_{kDefaultHoverFrameMs, [this] { NextHoverFrame(); }};
};

} // namespace composants
