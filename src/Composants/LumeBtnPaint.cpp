// Painting a tile: everything is composed in one off-screen bitmap that reaches the screen in a
// single copy; the host window's shape is rebuilt from it only when the tile asked for it.
#include "Composants/LumeBtn.h"

#include "Composants/GifAnimation.h"
#include "Composants/LumeBtnFiles.h"
#include "Composants/Skin.h"

#include <cstdint>

namespace composants {

namespace {

// How old the last look-up of the texture file may be before a repaint looks again.
constexpr ULONGLONG kTextureRecheckMs = 1000;

void FillSolid(HDC dc, const RECT& area, COLORREF color) {
    ui::UniqueBrush brush(CreateSolidBrush(color));
    FillRect(dc, &area, brush.get());
}

void Frame3D(HDC dc, int width, int height) {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The dark edges are drawn last and own both corners they share with the light ones.
    FillSolid(dc, {0, 0, 1, height - 1}, light);
    FillSolid(dc, {0, 0, width - 1, 1}, light);
    FillSolid(dc, {width - 1, 0, width, height}, RGB(0, 0, 0));
    FillSolid(dc, {0, height - 1, width, height}, RGB(0, 0, 0));
}

using Pen = ui::UniquePen;

void GroupMark(HDC dc, int height) {
    Pen black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Pen white(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    {
        ui::SelectedObject pen(dc, black.get());
        MoveToEx(dc, 3, height - 5, nullptr);
        LineTo(dc, 3, height - 6);
        LineTo(dc, 5, height - 6);
    }
    ui::SelectedObject pen(dc, white.get());
    MoveToEx(dc, 5, height - 6, nullptr);
    LineTo(dc, 5, height - 5);
    LineTo(dc, 3, height - 5);
}

void BlendWith(ui::DibBitmap& bitmap, COLORREF color) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* pixel = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, pixel += bitmap.BytesPerPixel()) {
            const COLORREF mixed = BlendHalf(RGB(pixel[2], pixel[1], pixel[0]), color);
            pixel[0] = GetBValue(mixed);
            pixel[1] = GetGValue(mixed);
            pixel[2] = GetRValue(mixed);
        }
    }
}

void Text(HDC dc, int x, int y, const std::wstring& text, COLORREF color) {
    SetTextColor(dc, color);
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

SIZE TextSize(HDC dc, const std::wstring& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

} // namespace

void TLumeBtn::ComposeFace(const std::shared_ptr<ui::DibBitmap>& cached, const RECT& client) {
    // 1. Texture
    // Shared with other tiles and later paints: a task texture is stretched in a copy of it.
    ui::DibBitmap none, stretched;
    ui::DibBitmap* texture = cached ? cached.get() : &none;
    const int textureWidth = texture->Empty() ? 120 : texture->Width();

    // 2. Composition size; a task texture is stretched to the width the strip gives the tile.
    int width = client.right, height = client.bottom;
    ui::DibBitmap picture;
    if (texture->Empty() || sizeToIcon_ || btType_ != btTask) {
        picture = ui::DibBitmap(width, height, 24);
    } else {
        if (texture->Width() != desiredWidth_ && desiredWidth_ > 0) {
            stretched = ui::DibBitmap::FromBitmap(texture->Handle(), 24);
            if (!stretched.Empty()) {
                StretchSection(stretched, SX1, SX2, desiredWidth_);
                texture = &stretched;
            }
        }
        picture = ui::DibBitmap(texture->Width(), texture->Height(), 24);
        if (!picture.Empty())
            BitBlt(picture.Dc(), 0, 0, texture->Width(), texture->Height(), texture->Dc(), 0, 0, SRCCOPY);
        width = picture.Width();
        height = picture.Height();
        if (width != client.right || height != client.bottom)
            SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (picture.Empty() || !picture.Dc()) {
        face_ = ui::DibBitmap();
        return;
    }
    HDC canvas = picture.Dc();

    // 3. Font
    ui::UniqueFont font = CreatePaintFont();
    ui::SelectedObject selectedFont(canvas, font.get());

    // 4. Background
    if (!texture_.empty()) {
        if (!texture->Empty()) {
            if (btType_ == btTask) {
                BitBlt(canvas, 0, 0, texture->Width(), texture->Height(), texture->Dc(), 0, 0, SRCCOPY);
            } else {
                // No halftoning: a mixed pixel next to the key colour would blur the tile's shape.
                SetStretchBltMode(canvas, COLORONCOLOR);
                StretchBlt(canvas, 0, 0, width, height, texture->Dc(), 0, 0, texture->Width(),
                           texture->Height(), SRCCOPY);
            }
        }
    } else {
        FillSolid(canvas, {0, 0, width, height}, ColorToRgb(color_));
    }

    // 5. Border
    if (border_)
        Frame3D(canvas, width, height);

    // 6. Blend; never in the picture the shape is built from.
    if (blended_ && !regionDirty_)
        BlendWith(picture, btType_ == btTask ? RGB(255, 255, 255) : ColorToRgb(hoverColor_));

    // 7. Icon
    if (!iconPath_.empty() && icon_) {
        IconPlacementInputs in;
        in.type = btType_;
        in.showCaption = showCaption_;
        in.captionEmpty = caption_.empty();
        in.iconPos = iconPos_;
        in.offsetX = OffsetX;
        in.offsetY = OffsetY;
        in.width = width;
        in.height = height;
        in.iconSize = iconSize_;
        const POINT at = IconOrigin(in);
        DrawIconEx(canvas, at.x, at.y, icon_.get(), iconSize_, iconSize_, 0, nullptr, DI_NORMAL);
    }

    // 8. Group mark
    if (groupe_ == gGroup)
        GroupMark(canvas, height);

    // 9 to 11. Caption
    if (showCaption_ && !noCaption_) {
        SetBkMode(canvas, TRANSPARENT);
        const int depth = shadowVal_;
        if (btType_ == btTask) {
            TaskCaptionInputs in;
            in.width = width;
            in.iconSize = iconSize_;
            in.offsetX = OffsetX;
            in.maxTextWidth = MaxTextW;
            in.textureWidth = textureWidth;
            in.desiredWidth = desiredWidth_;
            const std::wstring text = ShortenTaskCaption(
                caption_, [&](const std::wstring& candidate) { return TextSize(canvas, candidate).cx; }, in);
            const SIZE size = TextSize(canvas, text);
            const TaskCaptionOrigins at =
                TaskCaptionPlacement(OffsetX, offsetYT_, iconSize_, height, size.cy);
            const int x = at.text.x, y = at.text.y;
            if (shadow_) {
                const int sx = at.shadow.x + depth - 1, sy = at.shadow.y + depth - 1;
                Text(canvas, sx, sy, text, ColorToRgb(ShadowCol));
                BlurRect(picture, sx, sy + 2, at.shadow.x + depth - 3 + size.cx,
                         at.shadow.y + depth - 2 + size.cy);
            }
            if (outlined_) {
                const POINT around[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
                for (const POINT& step : around)
                    Text(canvas, x + step.x, y + step.y, text, ColorToRgb(outlineColor_));
            }
            Text(canvas, x, y, text, ColorToRgb(font_.color));
        } else {
            CaptionPlacementInputs in;
            in.offsetXT = offsetXT_;
            in.iconPos = iconPos_;
            in.sizeToIcon = sizeToIcon_;
            in.iconSize = iconSize_;
            in.width = width;
            in.height = height;
            in.text = TextSize(canvas, caption_);
            in.hasIconPath = !iconPath_.empty();
            in.hasCurrentTexture = !curTexture_.empty();
            const POINT at = CaptionOrigin(in);
            const int x = at.x, t = at.y;
            if (!Enabled())
                Text(canvas, x + 1, t + 2, caption_, RGB(255, 255, 255));
            if (shadow_) {
                Text(canvas, x + depth, t + 1 + depth, caption_, ColorToRgb(ShadowCol));
                BlurRect(picture, x, t + 1 + depth, x + in.text.cx + depth + 1, t + in.text.cy + depth - 1);
            }
            if (outlined_) {
                const POINT around[] = {{-1, 0}, {1, 0}, {-1, 2}, {1, 2}, {0, 2}, {0, 0}, {-1, 1}, {1, 1}};
                for (const POINT& step : around)
                    Text(canvas, x + step.x, t + step.y, caption_, ColorToRgb(outlineColor_));
            }
            Text(canvas, x, t + 1, caption_, ColorToRgb(mouseIn_ ? HighColor : font_.color));
        }
    }
    GdiFlush();
    // Kept in the screen's own format: a repaint is then a plain copy, with no conversion of
    // every pixel on the way.
    picture.SetBitsPerPixel(32);
    face_ = std::move(picture);
}

TLumeBtn::FaceInputs TLumeBtn::CurrentFaceInputs() const {
    FaceInputs in;
    in.highColor = HighColor;
    in.shadowColor = ShadowCol;
    in.maxTextWidth = MaxTextW;
    in.offsetX = OffsetX;
    in.offsetY = OffsetY;
    in.sx1 = SX1;
    in.sx2 = SX2;
    in.enabled = Enabled();
    in.blended = blended_ && !regionDirty_;
    in.mouseIn = mouseIn_;
    RECT client{};
    if (Handle())
        GetClientRect(Handle(), &client);
    in.client = SIZE{client.right, client.bottom};
    return in;
}

void TLumeBtn::UpdateFace() {
    const HWND host = HostWindow();
    if (!host)
        return;
    FaceInputs inputs = CurrentFaceInputs();
    const bool changed = faceStale_ || face_.Empty() || !(inputs == faceInputs_);
    // Looking the file up costs more than a repaint from the face: a repaint with nothing
    // changed looks again only once the last look-up is a while old.
    const ULONGLONG now = GetTickCount64();
    if (changed || now - textureCheckedAt_ >= kTextureRecheckMs) {
        std::shared_ptr<ui::DibBitmap> texture = CachedTextureBitmap(curTexture_);
        textureCheckedAt_ = now;
        if (changed || texture != faceTexture_) {
            ComposeFace(texture, RECT{0, 0, inputs.client.cx, inputs.client.cy});
            faceTexture_ = std::move(texture);
            faceStale_ = false;
            // A task tile takes the width of its stretched texture while composing.
            inputs.client = SIZE{face_.Width(), face_.Height()};
            faceInputs_ = inputs;
        }
    }
    // 12. Transparency and shape; the hover picture lies over the face and is no part of the shape.
    if (!previewMode_ && regionDirty_ && !face_.Empty())
        ApplyShape(host);
    // A blinking tile's shape was built from the picture without the blend: the next paint
    // composes the blended one, as its inputs now differ.
    regionDirty_ = false;
}

void TLumeBtn::ApplyShape(HWND host) {
    ui::UniqueRegion shape;
    if (transForm_)
        shape = RegionFromBitmap(face_, clFuchsia, 0);
    if (!shape)
        shape.reset(CreateRectRgn(0, 0, face_.Width(), face_.Height()));
    if (!shape)
        return;
    // The same shape again changes nothing on the screen (a hover picture cut like the face).
    ui::UniqueRegion current(CreateRectRgn(0, 0, 0, 0));
    if (current && GetWindowRgn(host, current.get()) != ERROR && EqualRgn(current.get(), shape.get()))
        return;
    const bool shown = IsWindowVisible(host) != FALSE;
    // One shape change instead of a rectangle and then the shape: the host is redrawn once.
    if (SetWindowRgn(host, shape.get(), shown))
        shape.release(); // the window owns it now
    // The desktop redraws what the old shape covered, and may draw over the new one.
    if (shown)
        RepaintTilesSoon();
}

void TLumeBtn::ShowFace(HDC dc) {
    const int width = face_.Width(), height = face_.Height();
    HDC canvas = face_.Dc();
    if (gifHover_ && hoverAnimation_) {
        // Over a copy of the face, which stays as composed for the next frame.
        if (overlay_.Width() != width || overlay_.Height() != height)
            overlay_ = ui::DibBitmap(width, height, 24);
        if (!overlay_.Empty() && overlay_.Dc()) {
            BitBlt(overlay_.Dc(), 0, 0, width, height, canvas, 0, 0, SRCCOPY);
            GdiFlush();
            hoverAnimation_->DrawOver(hoverFrame_, overlay_, (width - hoverAnimation_->Width()) / 2,
                                      (height - hoverAnimation_->Height()) / 2);
            canvas = overlay_.Dc();
        }
    } else if (!overlay_.Empty()) {
        overlay_ = ui::DibBitmap();
    }
    if (previewMode_) {
        // The key colour lets the dialog behind the preview show through.
        RECT client{0, 0, width, height};
        const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(HostWindow(), GCLP_HBRBACKGROUND));
        FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        TransparentBlt(dc, 0, 0, width, height, canvas, 0, 0, width, height, clFuchsia);
    } else {
        // 13. Hint
        hint_ = caption_;
        // 14.
        BitBlt(dc, 0, 0, width, height, canvas, 0, 0, SRCCOPY);
    }
}

void TLumeBtn::PaintTo(HDC dc) {
    if (!HostWindow())
        return;
    UpdateFace();
    if (!face_.Empty())
        ShowFace(dc);
}

void TLumeBtn::Paint(HDC dc, const RECT&) {
    PaintTo(dc);
}

} // namespace composants
