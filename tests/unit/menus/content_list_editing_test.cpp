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

TEST(ContentListEditing, ADraggedEntryTakesThePlaceItIsDroppedOnOrGoesLast) {
    const std::vector<std::wstring> entries = {L"A", L"B", L"C", L"D"};
    using List = std::vector<std::wstring>;
    EXPECT_EQ(menus::DroppedAt(entries, 0, 2), (List{L"B", L"C", L"A", L"D"}));
    EXPECT_EQ(menus::DroppedAt(entries, 3, 0), (List{L"D", L"A", L"B", L"C"}));
    EXPECT_EQ(menus::DroppedAt(entries, 1, -1), (List{L"A", L"C", L"D", L"B"})); // below the last entry
    EXPECT_EQ(menus::DroppedAt(entries, 1, 1), entries);
    EXPECT_EQ(menus::DroppedAt(entries, 7, 0), entries); // nothing was under the press
    const std::wstring shown(25, L'x'), longer(26, L'x');
    EXPECT_EQ(menus::LongEntryHint(shown), L"");
    EXPECT_EQ(menus::LongEntryHint(longer), longer);
}
