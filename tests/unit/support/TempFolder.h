// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without trailing backslash.
    const std::wstring& Path() const { return path_; }
    std::wstring File(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }

    // Writes bytes exactly as given and returns the file's full path.
    std::wstring Write(std::wstring_view name, std::string_view bytes) const;
    std::string Read(std::wstring_view name) const;

  private:
    std::wstring path_;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, std::string_view bytes);

// The folder holding the test's input files made at build time.
std::wstring TestDataFolder();
// The folder of the running test program (the built program folder is "..\\dist" from there).
std::wstring TestProgramFolder();

} // namespace testing_support
