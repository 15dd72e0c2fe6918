// The program's log: lines added with their time, and the file kept under its limit with the
// newer lines.
#include "base/Log.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::TempFolder;

namespace {

class LogTest : public ::testing::Test {
  protected:
    void TearDown() override { base::SetLogPath(saved_); }
    TempFolder folder_;
    std::wstring saved_ = base::SetLogPath(folder_.File(L"Tilescape.log"));
};

} // namespace

TEST_F(LogTest, LinesAreAddedWithTheirTime) {
    base::Log(L"TQAPPS.INI could not be written");
    base::Log(L"r\u00e9gle.bmp could not be read");
    const std::string text = folder_.Read(L"Tilescape.log");
    const std::size_t first = text.find(" TQAPPS.INI could not be written\r\n");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(first, 19u); // "YYYY-MM-DD hh:mm:ss"
    EXPECT_NE(text.find(" r\xC3\xA9gle.bmp could not be read\r\n"), std::string::npos) << text;
}

TEST_F(LogTest, AFullLogKeepsItsNewerHalf) {
    const std::wstring filler(1000, L'x');
    for (int n = 0; n < 1100; ++n)
        base::Log(std::to_wstring(n) + L" " + filler);
    const std::string text = folder_.Read(L"Tilescape.log");
    EXPECT_LE(text.size(), 1024u * 1024u);
    EXPECT_GT(text.size(), 400u * 1024u);
    // Whole lines only, the last one kept.
    EXPECT_EQ(text.substr(19, 2), " 5") << text.substr(0, 40);
    EXPECT_NE(text.find(" 1099 x"), std::string::npos);
    EXPECT_EQ(text.find(" 100 x"), std::string::npos);
}
