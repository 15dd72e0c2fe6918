// The one writer of the program's settings files. A file is always written whole: three comment
// lines, then the owner's lines, CR LF after each, UTF-8 (ASCII comes out byte for byte). Saving
// goes through a temporary file in the same folder that then replaces the old one, so a crash or a
// full disk never leaves half a settings file behind.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A settings file could not be written; the old file, if any, is untouched.
class SettingsWriteError : public std::runtime_error {
  public:
    SettingsWriteError(const std::wstring& path, unsigned long systemError);
    unsigned long SystemError() const { return systemError_; }

  private:
    unsigned long systemError_;
};

class SettingsFile {
  public:
    // title: the first line's text after "# " ("TILESCAPE Config File").
    explicit SettingsFile(std::wstring_view title);
    // A file whose every line the owner gives, comments included (a file the user keeps lines of
    // his own in, rewritten as it stood).
    SettingsFile() = default;

    void Line(std::wstring_view text = {});
    // "key = value", the spacing most keys use.
    void Key(std::wstring_view key, std::wstring_view value);

    std::string Bytes() const;
    // Throws SettingsWriteError.
    void Save(const std::wstring& path) const;

  private:
    std::vector<std::wstring> lines_;
};

// The second comment line of every file the program writes.
inline constexpr wchar_t SettingsSecondComment[] = L"# Written by Tilescape";

} // namespace base
