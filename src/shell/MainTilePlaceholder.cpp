/*
 * Shows the main tile as a picture composed off screen and copied to the window in one step.
 * LoadFromTheme fills the texture and caption that Paint reads later, sizes the control to the
 * texture and only returns the position, leaving the move to its caller. SetBlended stores a flag
 * and repaints, so one Paint serves both looks.
 */
#include "shell/MainTilePlaceholder.h"

#include "shell/IniFile.h"
#include "shell/IniValues.h"

namespace shell {

namespace {

constexpr int DefaultSize = 64;

} // namespace

MainTilePlaceholder::MainTilePlaceholder(HWND parent)
    : ui::Control(parent, RECT{0, 0, DefaultSize, DefaultSize}) {}

POINT MainTilePlaceholder::LoadFromTheme(const std::wstring& themeFolder) {
    std::wstring list = themeFolder + L"\\TQAPPS.INI";
    POINT position{0, 0};
    int x = 0, y = 0;
    try {
        // A malformed value throws before position is assigned, so the result stays 0,0 even if x
        // was already converted.
        TraiteInt(ReadIniValue(list, L"[MainBtn]", L"pos", false), x, y);
        position = {x, y};
    } catch (const ConversionError&) {
    }
    std::wstring caption = ReadIniValue(list, L"[MainBtn]", L"caption", false);
    caption_ = caption.empty() ? L"Tilescape" : caption;
    std::wstring texture = ReadIniValue(list, L"[MainBtn]", L"texture", true);
    // Emptied first, so a theme with no texture, or one whose file fails to load, does not keep
    // the previous theme's picture.
    texture_ = ui::DibBitmap();
    if (!texture.empty()) {
        ui::UniqueBitmap loaded(static_cast<HBITMAP>(
            LoadImageW(nullptr, texture.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        if (loaded)
            texture_ = ui::DibBitmap::FromBitmap(loaded.get(), 32);
    }
    int width = texture_.Empty() ? DefaultSize : texture_.Width();
    int height = texture_.Empty() ? DefaultSize : texture_.Height();
    SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
    return position;
}

void MainTilePlaceholder::SetBlended(bool blended) {
    blended_ = blended;
    Repaint();
}

void MainTilePlaceholder::Paint(HDC dc, const RECT& client) {
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    ui::DibBitmap face(width, height, 32);
    if (!texture_.Empty()) {
        BitBlt(face.Dc(), 0, 0, width, height, texture_.Dc(), 0, 0, SRCCOPY);
    } else {
        // A plain raised face.
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = face.Row(y);
            for (int x = 0; x < width; ++x) {
                // Multiplying before dividing keeps the integer gradient smooth: at height 64, row
                // 0 gets 150 + 80 = 230 and row 63 gets 150 + 80 / 64 = 151.
                int shade = 150 + 80 * (height - y) / height;
                row[x * 4 + 0] = static_cast<std::uint8_t>(shade);
                row[x * 4 + 1] = static_cast<std::uint8_t>(shade * 3 / 4);
                row[x * 4 + 2] = static_cast<std::uint8_t>(shade / 3);
            }
        }
        RECT edge{0, 0, width, height};
        DrawEdge(face.Dc(), &edge, EDGE_RAISED, BF_RECT);
    }
    HDC faceDc = face.Dc();
    SetBkMode(faceDc, TRANSPARENT);
    ui::UniqueFont font(CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                    ANTIALIASED_QUALITY, 0, L"Tahoma"));
    ui::SelectedObject selected(faceDc, font.get());
    RECT text{0, height - 18, width, height - 2};
    SetTextColor(faceDc, RGB(0, 0, 0));
    // The black copy goes one pixel right and down and is drawn first, so the white caption lies
    // over it as over a shadow.
    OffsetRect(&text, 1, 1);
    DrawTextW(faceDc, caption_.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    OffsetRect(&text, -1, -1);
    SetTextColor(faceDc, RGB(255, 255, 255));
    DrawTextW(faceDc, caption_.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (blended_) {
        // Runs after the text so that the caption fades too. Each byte moves halfway to 255: 0
        // becomes 127, 255 stays 255.
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = face.Row(y);
            for (int x = 0; x < width * 4; ++x)
                row[x] = static_cast<std::uint8_t>((row[x] + 255) / 2);
        }
    }
    BitBlt(dc, client.left, client.top, width, height, face.Dc(), 0, 0, SRCCOPY);
}

} // namespace shell
