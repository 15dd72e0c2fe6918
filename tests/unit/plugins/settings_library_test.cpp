// tqplugini.dll as a plug-in sees it: loaded by path, its two exports found by name, the values in
// MODULES.INI of the folder that TLXSCPATH names.
#include "plugins/TilescapePlugin.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using testing_support::TempFolder;

namespace {

class SettingsLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        library_ = LoadLibraryW(L"tqplugini.dll");
        ASSERT_NE(library_, nullptr);
        read_ = reinterpret_cast<TsReadIniTQPlugProc>(
            reinterpret_cast<void*>(GetProcAddress(library_, "ReadIniTQPlug")));
        write_ = reinterpret_cast<TsWriteIniTQPlugProc>(
            reinterpret_cast<void*>(GetProcAddress(library_, "WriteIniTQPlug")));
        ASSERT_NE(read_, nullptr);
        ASSERT_NE(write_, nullptr);
        SetEnvironmentVariableW(L"TLXSCPATH", theme_.Path().c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"TLXSCPATH", nullptr);
        if (library_)
            FreeLibrary(library_);
    }
    std::wstring Read(const wchar_t* section, const wchar_t* key) { return read_(section, key); }

    TempFolder theme_;
    HMODULE library_ = nullptr;
    TsReadIniTQPlugProc read_ = nullptr;
    TsWriteIniTQPlugProc write_ = nullptr;
};

} // namespace

TEST_F(SettingsLibrary, AValueWrittenInOneLetterCaseIsReadInAnother) {
    write_(L"[TQCPURES]", L"CPUStartColor", L"0,128,255");
    write_(L"[TQVWM]", L"VWMMode", L"2");
    EXPECT_EQ(Read(L"[TQCPURES]", L"cpustartcolor"), L"0,128,255");
    EXPECT_EQ(Read(L"[tqcpures]", L"CPUSTARTCOLOR"), L"0,128,255");
    EXPECT_EQ(Read(L"[TQVWM]", L"VWMmode"), L"2");
    // A rewrite in yet another case replaces the value instead of adding a second key.
    write_(L"[tqvwm]", L"vwmmode", L"1");
    EXPECT_EQ(Read(L"[TQVWM]", L"VWMMode"), L"1");
    EXPECT_EQ(theme_.Read(L"MODULES.INI"),
              "# TILESCAPE Plug-in Settings\r\n# Written by Tilescape\r\n"
              "# DO NOT EDIT !\r\n\r\n[TQCPURES]\r\nCPUStartColor = 0,128,255\r\n"
              "\r\n[TQVWM]\r\nVWMMode = 1\r\n");
}

TEST_F(SettingsLibrary, KeysBelongToTheirOwnSection) {
    theme_.Write(L"MODULES.INI", "[TQCPURES]\r\nTexture=cpu.bmp\r\nhint = 1\r\n\r\n[TQVWM]\r\nmode=0\r\n");
    EXPECT_EQ(Read(L"[TQCPURES]", L"texture"), L"cpu.bmp");
    EXPECT_EQ(Read(L"[TQVWM]", L"Texture"), L"");
    EXPECT_EQ(Read(L"[TQVWM]", L"hint"), L"");
    EXPECT_EQ(Read(L"[OTHER]", L"mode"), L"");
    // A new key of the first section goes into that section, not at the end of the file.
    write_(L"[TQCPURES]", L"Graph", L"1");
    write_(L"[TQVWM]", L"Texture", L"vwm.bmp");
    EXPECT_EQ(theme_.Read(L"MODULES.INI"), "# TILESCAPE Plug-in Settings\r\n# Written by Tilescape\r\n"
                                           "# DO NOT EDIT !\r\n[TQCPURES]\r\nTexture=cpu.bmp\r\nhint = 1\r\n"
                                           "Graph = 1\r\n\r\n[TQVWM]\r\nmode=0\r\nTexture = vwm.bmp\r\n");
    EXPECT_EQ(Read(L"[TQCPURES]", L"Texture"), L"cpu.bmp");
}

TEST_F(SettingsLibrary, ReadsFilesInOtherEncodings) {
    // UTF-16 with its byte-order mark, as an editor may save it.
    const std::wstring text = L"[TQVWM]\r\nTexture = Caf\u00E9.bmp\r\n";
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    theme_.Write(L"MODULES.INI", bytes);
    EXPECT_EQ(Read(L"[TQVWM]", L"texture"), L"Caf\u00E9.bmp");
    // Writing keeps the other values and saves UTF-8.
    write_(L"[TQVWM]", L"Mode", L"1");
    EXPECT_EQ(Read(L"[TQVWM]", L"texture"), L"Caf\u00E9.bmp");
    EXPECT_NE(theme_.Read(L"MODULES.INI").find("Texture = Caf\xC3\xA9.bmp\r\nMode = 1\r\n"),
              std::string::npos);
}

TEST_F(SettingsLibrary, AValueNeverBreaksIntoLinesOfItsOwn) {
    write_(L"[A]", L"Name", L"one\r\n[B]\r\nkey = two");
    EXPECT_EQ(Read(L"[B]", L"key"), L"");
    EXPECT_EQ(Read(L"[A]", L"Name"), L"one  [B]  key = two");
}

TEST_F(SettingsLibrary, WithoutTheFileReadsAreEmptyAndAWriteMakesIt) {
    EXPECT_EQ(Read(L"[TQVWM]", L"Mode"), L"");
    write_(L"[TQVWM]", L"Mode", L"2");
    EXPECT_EQ(Read(L"[TQVWM]", L"Mode"), L"2");
}

TEST_F(SettingsLibrary, WithoutTheThemeFolderNothingIsReadOrWritten) {
    SetEnvironmentVariableW(L"TLXSCPATH", nullptr);
    write_(L"[TQVWM]", L"Mode", L"2");
    EXPECT_EQ(Read(L"[TQVWM]", L"Mode"), L"");
    EXPECT_EQ(GetFileAttributesW(L"MODULES.INI"), INVALID_FILE_ATTRIBUTES);

    const std::wstring gone = theme_.File(L"gone");
    SetEnvironmentVariableW(L"TLXSCPATH", gone.c_str());
    write_(L"[TQVWM]", L"Mode", L"2");
    EXPECT_EQ(Read(L"[TQVWM]", L"Mode"), L"");
    EXPECT_EQ(GetFileAttributesW(gone.c_str()), INVALID_FILE_ATTRIBUTES);
    // Null arguments are empty answers, not a crash.
    EXPECT_EQ(std::wstring(read_(nullptr, nullptr)), L"");
    write_(nullptr, nullptr, nullptr);
}

TEST_F(SettingsLibrary, AFileThatCannotBeReadIsNeverWrittenOver) {
    // Larger than the library reads: a write must not replace it with the one value.
    const std::string large = "[TQVWM]\r\nMode = 1\r\n" + std::string(17u << 20, ';');
    theme_.Write(L"MODULES.INI", large);
    write_(L"[TQVWM]", L"Mode", L"2");
    EXPECT_EQ(theme_.Read(L"MODULES.INI").size(), large.size());
}
