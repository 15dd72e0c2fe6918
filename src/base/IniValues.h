// The value encodings every settings file shares: booleans, integers, colours, font key groups and
// hotkey texts, read from the trimmed text that ReadIniValue returns and written back the same way.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

// A settings value that had to be a number and was not. Loading stops at such a key and the user
// sees Message(): the same text the platform gives for an invalid integer.
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(std::wstring_view text);
    const std::wstring& Message() const { return message_; }

  private:
    std::wstring message_;
};

// True exactly for "1".
bool IniBool(std::wstring_view value);
// True unless the value is exactly "0" (a missing key is true).
bool IniBoolUnlessZero(std::wstring_view value);
const wchar_t* BoolText(bool value); // "1" or "0"
// A written flag line: the line as far as its value, then "1" or "0".
std::wstring FlagLine(std::wstring_view head, bool value);

// A strict decimal integer with an optional sign, nothing else; nullopt otherwise or on overflow.
std::optional<int> ParseInteger(std::wstring_view text);
// The integer a dialog's edit holds (blanks around it allowed), or `fallback` when it holds none.
int NumberOr(std::wstring_view text, int fallback);
// The value, or defaultValue for an empty or non-integer text.
int IniInt(std::wstring_view value, int defaultValue);
// A distance or size in pixels: IniInt kept within -32767..32767, so that sums and products of a few
// of them in the drawing code cannot overflow (a damaged or hostile file may hold any integer).
int IniPixels(std::wstring_view value, int defaultValue);
// The same, stored as an 8-bit unsigned value (the low byte, as the settings record keeps it).
std::uint8_t IniByte(std::wstring_view value, std::uint8_t defaultValue);

// "red,green,blue": each component a strict decimal integer taken modulo 256. An empty value gives
// defaultColour; a malformed one throws ConversionError.
COLORREF IniColour(std::wstring_view value, COLORREF defaultColour);
// The three parts of a colour value, untrimmed: red before the first comma (none without a comma),
// green up to the second one (none without it), blue the rest, so a lone number is the blue part.
struct ColourParts {
    std::wstring_view red, green, blue;
};
ColourParts SplitColour(std::wstring_view value);
std::wstring ColourText(COLORREF colour); // "r,g,b" without blanks

// The font key group of a section: FntName, FntSize, FntCol, the hover colour (its key name
// differs between files), FntBold, FntItal.
struct FontKeys {
    std::wstring name;
    int size = 8;
    COLORREF colour = 0;
    COLORREF hoverColour = 0;
    bool bold = false;
    bool italic = false;
};
// Missing keys keep the given defaults, except bold and italic: the style starts plain and only
// the keys that are "1" add to it.
FontKeys ReadFontKeys(const std::wstring& path, std::wstring_view section, std::wstring_view hoverColourKey,
                      const FontKeys& defaults);

// A position pair "x,y" (TraiteInt): an empty text gives 0,0; with a comma, x and y are the texts
// before and after the first comma as strict decimal integers; without one only x is set and y
// keeps what the caller had. A malformed number throws ConversionError.
void TraiteInt(std::wstring_view text, int& x, int& y);

// Hotkey texts are "Ctrl+" and a key name; the key registered is the text's sixth character.
// Returns 0 when the text is too short to name a key.
wchar_t HotkeyKeyOf(std::wstring_view hotkeyText);
// The text for Ctrl and the given virtual key ("Ctrl+A", "Ctrl+F5"); empty for no key.
std::wstring HotkeyText(UINT virtualKey);
// The virtual key whose HotkeyText is `hotkeyText` (letter case aside); 0 for none.
UINT HotkeyVirtualKey(std::wstring_view hotkeyText);

} // namespace base
