/*
 * Turns the text of settings values into booleans, numbers, colours, positions, font groups and
 * hotkeys, and some of these back into text. Numbers are parsed by ParseInteger, which answers
 * nullopt for bad text; its callers then either fall back to a default (IniInt, IniByte, NumberOr)
 * or, for colours and positions, throw ConversionError through StrictInteger. Nothing is
 * remembered between calls. Hotkeys are built in one direction only: HotkeyVirtualKey finds a key
 * by comparing the text HotkeyText gives for each code in turn.
 */
#include "base/IniValues.h"

#include "base/IniFile.h"
#include "base/Text.h"

#include <algorithm>
#include <climits>

namespace base {

namespace {

std::string Narrow(std::wstring_view text) {
    return EncodeUtf8(text);
}

// Blanks are not skipped here, so callers trim first. An empty part throws too, as the middle one
// of "10,,30" does.
int StrictInteger(std::wstring_view text) {
    std::optional<int> value = ParseInteger(text);
    if (!value)
        throw ConversionError(text);
    return *value;
}

std::wstring InvalidIntegerMessage(std::wstring_view text) {
    std::wstring message = L"'";
    message.append(text);
    message.append(L"' is not a valid integer value");
    return message;
}

// A C++ remainder keeps the sign of the dividend, so -1 % 256 is -1; adding 256 and reducing once
// more gives 255.
int Modulo256(int value) {
    return ((value % 256) + 256) % 256;
}

} // namespace

ConversionError::ConversionError(std::wstring_view text)
    : std::runtime_error(Narrow(InvalidIntegerMessage(text))), message_(InvalidIntegerMessage(text)) {}

bool IniBool(std::wstring_view value) {
    return value == L"1";
}

bool IniBoolUnlessZero(std::wstring_view value) {
    return value != L"0";
}

const wchar_t* BoolText(bool value) {
    return value ? L"1" : L"0";
}

std::wstring FlagLine(std::wstring_view head, bool value) {
    return std::wstring(head) + BoolText(value);
}

std::optional<int> ParseInteger(std::wstring_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    // An empty text or a lone sign has no digits left at this point and would otherwise come out
    // as 0.
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return std::nullopt;
        value = value * 10 + (text[i] - L'0');
        // Checked after each digit, so value cannot overflow however long the text is. The limit
        // is one above INT_MAX because the digits of INT_MIN, 2147483648, must pass until the sign
        // is applied; without a minus, the range check after the loop refuses them.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

int IniInt(std::wstring_view value, int defaultValue) {
    return ParseInteger(value).value_or(defaultValue);
}

int IniPixels(std::wstring_view value, int defaultValue) {
    constexpr int Limit = 32767;
    // The default is clamped as well. A value of 40000 gives 32767.
    return std::clamp(IniInt(value, defaultValue), -Limit, Limit);
}

std::uint8_t IniByte(std::wstring_view value, std::uint8_t defaultValue) {
    std::optional<int> parsed = ParseInteger(value);
    // A number out of range wraps instead of falling back: 300 gives 44 and -1 gives 255.
    return parsed ? static_cast<std::uint8_t>(*parsed & 0xFF) : defaultValue;
}

ColourParts SplitColour(std::wstring_view value) {
    // Red is what stands before the first comma (nothing, when there is no comma); the rest is split
    // once more into green and blue.
    const size_t first = value.find(L',');
    ColourParts parts;
    parts.red = first == std::wstring_view::npos ? std::wstring_view() : value.substr(0, first);
    const std::wstring_view rest = first == std::wstring_view::npos ? value : value.substr(first + 1);
    // "10,20" leaves green empty and puts 20 in blue, while "1,2,3,4" makes blue "3,4". IniColour
    // throws for both, as neither part is an integer.
    const size_t second = rest.find(L',');
    parts.green = second == std::wstring_view::npos ? std::wstring_view() : rest.substr(0, second);
    parts.blue = second == std::wstring_view::npos ? rest : rest.substr(second + 1);
    return parts;
}

COLORREF IniColour(std::wstring_view value, COLORREF defaultColour) {
    if (value.empty())
        return defaultColour;
    const ColourParts parts = SplitColour(value);
    // "300,-1,0" gives red 44, green 255 and blue 0.
    int r = Modulo256(StrictInteger(Trim(parts.red)));
    int g = Modulo256(StrictInteger(Trim(parts.green)));
    int b = Modulo256(StrictInteger(Trim(parts.blue)));
    return RGB(r, g, b);
}

std::wstring ColourText(COLORREF colour) {
    return std::to_wstring(GetRValue(colour)) + L"," + std::to_wstring(GetGValue(colour)) + L"," +
           std::to_wstring(GetBValue(colour));
}

FontKeys ReadFontKeys(const std::wstring& path, std::wstring_view section, std::wstring_view hoverColourKey,
                      const FontKeys& defaults) {
    // The group is filled in a local copy, so a malformed colour that throws leaves the caller
    // without a half-read result.
    FontKeys font = defaults;
    std::wstring name = ReadIniValue(path, section, L"FntName");
    if (!name.empty())
        font.name = name;
    font.size = IniInt(ReadIniValue(path, section, L"FntSize"), defaults.size);
    font.colour = IniColour(ReadIniValue(path, section, L"FntCol"), defaults.colour);
    font.hoverColour = IniColour(ReadIniValue(path, section, hoverColourKey), defaults.hoverColour);
    font.bold = IniBool(ReadIniValue(path, section, L"FntBold"));
    font.italic = IniBool(ReadIniValue(path, section, L"FntItal"));
    return font;
}

void TraiteInt(std::wstring_view text, int& x, int& y) {
    if (text.empty()) {
        x = 0;
        y = 0;
        return;
    }
    size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos) {
        x = StrictInteger(Trim(text));
        return;
    }
    // Both numbers are parsed before either output changes: for "3,a" the second parse throws, and
    // x and y keep what they had.
    int newX = StrictInteger(Trim(text.substr(0, comma)));
    y = StrictInteger(Trim(text.substr(comma + 1)));
    x = newX;
}

wchar_t HotkeyKeyOf(std::wstring_view hotkeyText) {
    return hotkeyText.size() >= 6 ? hotkeyText[5] : 0;
}

std::wstring HotkeyText(UINT virtualKey) {
    if (virtualKey == 0)
        return {};
    wchar_t name[64] = {};
    UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // GetKeyNameTextW takes the scan code in bits 16 to 23.
    LONG lParam = static_cast<LONG>(scanCode << 16);
    // Letters and digits have virtual key codes equal to their characters, so their text needs no
    // lookup and does not depend on the keyboard layout's key names.
    if ((virtualKey >= L'0' && virtualKey <= L'9') || (virtualKey >= L'A' && virtualKey <= L'Z'))
        return L"Ctrl+" + std::wstring(1, static_cast<wchar_t>(virtualKey));
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return L"Ctrl+F" + std::to_wstring(virtualKey - VK_F1 + 1);
    if (GetKeyNameTextW(lParam, name, 64) > 0)
        return L"Ctrl+" + std::wstring(name);
    return {};
}

int NumberOr(std::wstring_view text, int fallback) {
    return ParseInteger(Trim(text)).value_or(fallback);
}

UINT HotkeyVirtualKey(std::wstring_view hotkeyText) {
    // Keys without a name have an empty HotkeyText, so an empty text would match the first of
    // them.
    if (hotkeyText.empty())
        return 0;
    const std::wstring wanted = ToLower(hotkeyText);
    // The lowest code wins when several keys share a name.
    for (UINT key = 1; key < 256; ++key)
        if (ToLower(HotkeyText(key)) == wanted)
            return key;
    return 0;
}

} // namespace base
