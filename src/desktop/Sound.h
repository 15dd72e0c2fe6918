// Theme sounds: a wave file played in the background through winmm, which is loaded only when a
// theme asks for a sound.
#pragma once

#include <string_view>

namespace desktop {

// Starts playing the file and returns at once. Nothing happens (false) when the file or the sound
// library is missing; the system's default sound is never played in its place.
bool PlaySoundFile(std::wstring_view path);

// The same with another library name, so tests can make the library missing.
bool PlaySoundFileWith(const wchar_t* library, std::wstring_view path);

} // namespace desktop
