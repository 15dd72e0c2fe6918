// The menu editor's view of a content list and the list it writes back.
#include "menus/ContentListEditing.h"
#include "menus/MenuSkin.h"

#include <gtest/gtest.h>

using menus::ContentListOf;
using menus::EditorEntries;

TEST(ContentListEditing, TheDefaultListShowsItsCaptionsAndComesBackTheSame) {
    const std::vector<std::wstring> entries = EditorEntries(menus::DefaultContentList);
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Start Menu", L"Favorites", L"Drives",
                                                  L"------ Divider ------", L"Tilescape Options",
                                                  L"Tools Options", L"------ Divider ------", L"Exit Options",
                                                  L"Quit Tilescape", L"------ Divider ------", L"Time"}));
    EXPECT_EQ(ContentListOf(entries), menus::DefaultContentList);
}

TEST(ContentListEditing, ElementsThatAreNoCodeStayAsTheyStand) {
    // 30 and -1 are no codes; paths and marked elements are kept, blanks round elements are not.
    const std::vector<std::wstring> entries = EditorEntries(L" 30, -1 ,>C:\\Games, 5 ,C:\\Tools\\run.exe ");
    EXPECT_EQ(entries,
              (std::vector<std::wstring>{L"30", L"-1", L">C:\\Games", L"Favorites", L"C:\\Tools\\run.exe"}));
    EXPECT_EQ(ContentListOf(entries), L"30,-1,>C:\\Games,5,C:\\Tools\\run.exe");
    // Captions are matched exactly, letter case included.
    EXPECT_EQ(ContentListOf({L"favorites", L"Favorites"}), L"favorites,5");
    EXPECT_TRUE(EditorEntries(L"  ").empty());
    EXPECT_EQ(ContentListOf({}), L"");
}

TEST(ContentListEditing, APathWithACommaDoesNotFit) {
    EXPECT_TRUE(menus::FitsInContentList(L"C:\\Program Files\\Tools"));
    EXPECT_FALSE(menus::FitsInContentList(L"C:\\Music, Films"));
}
