// Text helpers shared by the settings readers and writers: decoding file bytes, trimming the way
// the settings files expect, case-insensitive comparison.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

// File bytes as text: UTF-16 (little or big endian) when they start with its byte-order mark, UTF-8
// when the bytes are valid UTF-8 (a leading byte-order mark is dropped), otherwise the system ANSI
// code page.
std::wstring DecodeFileText(std::string_view bytes);

// UTF-8 for files; ASCII text comes out unchanged byte for byte.
std::string EncodeUtf8(std::wstring_view text);

// Removes blanks and control characters (everything up to U+0020) at both ends.
std::wstring Trim(std::wstring_view text);

std::wstring ToLower(std::wstring_view text);
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);

// Splits text into lines at LF, CR LF or a lone CR; a final line ending adds no empty line.
std::vector<std::wstring> SplitLines(std::wstring_view text);

} // namespace base
