// Text helpers shared by the settings readers and writers: decoding file bytes, trimming the way
// the settings files expect, case-insensitive comparison.
#pragma once

#include <cstddef>
#include <functional>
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

// The largest n in 0..most for which fits(n) holds, for a test that holds up to some n and fails
// beyond it (the width of a text's first n characters against a limit); 0 when none does. Asks
// about log2(most) times, so that cutting a very long text to a width stays quick.
std::size_t LongestFitting(std::size_t most, const std::function<bool(std::size_t)>& fits);

// Splits text into lines at LF, CR LF or a lone CR; a final line ending adds no empty line.
std::vector<std::wstring> SplitLines(std::wstring_view text);

} // namespace base
