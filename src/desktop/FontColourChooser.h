// The system's dialogs for choosing a font and a colour, as the settings dialogs ask for a tile's
// or a menu's font and colours.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace desktop {

struct FontChoice {
    std::wstring name;
    int size = 8; // points
    bool bold = false;
    bool italic = false;
};

// What a font button shows of a font: "Tahoma (8)".
std::wstring FontButtonCaption(const std::wstring& name, int size);

// The font the user chose, starting on `current`; none when cancelled. dpi: the owner's, which
// turns the size in points into the pixels the dialog starts with.
std::optional<FontChoice> ChooseTextFont(HWND owner, const FontChoice& current, int dpi);

// The colour the user chose, starting on `current`; none when cancelled. The custom colours are
// kept for the next time while the program runs.
std::optional<COLORREF> ChooseColour(HWND owner, COLORREF current);

} // namespace desktop
