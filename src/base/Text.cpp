/*
 * Turns file bytes into UTF-16 text and back, and offers small operations on such text. Decoding
 * chooses its route by a byte-order mark first, then tries plain ASCII, then strict UTF-8, and
 * falls back to the ANSI code page. Comparison builds on the lower-casing here. No state is kept
 * between calls, and the text results are new strings that do not refer to the input.
 */
#include "base/Text.h"

#include <windows.h>

namespace base {

namespace {

std::wstring Decode(UINT codePage, std::string_view bytes) {
    if (bytes.empty())
        return {};
    // The first call only measures and the second converts. The byte count is passed explicitly,
    // so no terminator is counted in the length.
    int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

// UTF-16 in either byte order, without its byte-order mark; an odd last byte is dropped.
std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring text(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        auto first = static_cast<unsigned char>(bytes[2 * i]);
        auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

} // namespace

std::wstring DecodeFileText(std::string_view bytes) {
    // On input shorter than a mark, substr returns what there is and the comparison simply fails.
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return DecodeUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return DecodeUtf16(bytes.substr(2), true);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Reached with nothing left when the file is empty or holds only the UTF-8 mark.
    if (bytes.empty())
        return {};
    // Settings files are nearly always plain ASCII, which widens as it stands without the system's
    // converter.
    std::wstring text(bytes.size(), L'\0');
    size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) {
        text[ascii] = static_cast<wchar_t>(bytes[ascii]);
        ++ascii;
    }
    if (ascii == bytes.size())
        return text;
    // One pass both checks and converts: UTF-16 never needs more units than UTF-8 has bytes.
    int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                            text.data(), static_cast<int>(text.size()));
    // Zero means the bytes are not valid UTF-8. The conversion started again at the first byte, so
    // it has overwritten the ASCII part widened above.
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        return text;
    }
    return Decode(CP_ACP, bytes);
}

std::string EncodeUtf8(std::wstring_view text) {
    if (text.empty())
        return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

std::wstring Trim(std::wstring_view text) {
    size_t begin = 0;
    size_t end = text.size();
    // The begin < end test stops the scan on text that is all blanks, which gives an empty string.
    while (begin < end && text[begin] <= L' ')
        ++begin;
    while (end > begin && text[end - 1] <= L' ')
        --end;
    return std::wstring(text.substr(begin, end - begin));
}

std::wstring ToLower(std::wstring_view text) {
    // Settings keys and headers are nearly always ASCII; those skip the system's case tables,
    // which the settings reader would otherwise consult thousands of times per theme.
    std::wstring lower(text);
    bool ascii = true;
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + (L'a' - L'A'));
        else if (c >= 0x80)
            ascii = false;
    }
    // Works in place and keeps the length; the ASCII letters are already lower case by now.
    if (!ascii)
        CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    return lower;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
    // Lower-casing never changes the length, so texts of different sizes are told apart without
    // making copies.
    return a.size() == b.size() && ToLower(a) == ToLower(b);
}

std::vector<std::wstring> SplitLines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' || text[i] == L'\r') {
            lines.emplace_back(text.substr(start, i - start));
            // Skips the LF of a CR LF pair, so "a\r\n\r\nb" gives "a", "" and "b" rather than
            // extra empty lines.
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::size_t LongestFitting(std::size_t most, const std::function<bool(std::size_t)>& fits) {
    std::size_t low = 0, high = most; // the answer lies in low..high
    while (low < high) {
        // Rounds up so that the range always shrinks: with low 3 and high 4 it tries 4, whereas
        // trying 3 and succeeding would repeat forever. The middle is thus at least 1, and 0 is
        // returned without being tested.
        const std::size_t middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace base
