// Reading a font file's face name, so that a theme's own fonts can be registered and chosen by
// the name the font system knows them by.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace desktop {

// The text after "FONTRES:" up to the first zero byte of a font resource file; empty when absent.
std::wstring FaceNameFromFontResource(std::span<const uint8_t> bytes);

// Whether a face name read from a font resource file can be one: Wine writes "??" there, or
// leftover bytes (a blank and a line break have been seen), when it cannot name the face.
bool IsUsableFaceName(std::wstring_view face);

// The family name in a TrueType "name" table (Windows Unicode records first, English preferred);
// empty when the table holds none or is malformed.
std::wstring FamilyNameFromNameTable(std::span<const uint8_t> table);

// The face name of a TrueType file; empty when the system cannot read it. Where the system's
// font resource file names no usable face, the name is read from the font's own name table.
std::wstring GetFontFaceName(std::wstring_view fontFile);

} // namespace desktop
