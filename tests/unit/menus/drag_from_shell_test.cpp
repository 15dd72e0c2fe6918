// The drop target of the main window: what it reads from the data objects the system makes (the
// shell's own object for a file, the clipboard's for an Internet shortcut as browsers put it
// there), damaged data, and registering and revoking it on a window.
#include "menus/DragFromShell.h"
#include "support/HandleCounts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DragFromShellTest : public testing::Test {
  protected:
    DragFromShellTest() { OleInitialize(nullptr); }
    ~DragFromShellTest() override { OleUninitialize(); }
};

// The shell's data object for one file, as Explorer hands it to DoDragDrop.
IDataObject* ShellDataObject(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr)))
        return nullptr;
    IShellFolder* parent = nullptr;
    PCUITEMID_CHILD child = nullptr;
    IDataObject* data = nullptr;
    if (SUCCEEDED(SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) {
        parent->GetUIObjectOf(nullptr, 1, &child, IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
        parent->Release();
    }
    CoTaskMemFree(item);
    return data;
}

HGLOBAL GlobalBytes(const void* bytes, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    return memory;
}

// Puts the formats on the clipboard and returns the system's data object for them.
IDataObject* ClipboardDataObject(const std::vector<std::pair<UINT, HGLOBAL>>& formats) {
    if (!OpenClipboard(nullptr))
        return nullptr;
    EmptyClipboard();
    for (const auto& [format, memory] : formats)
        SetClipboardData(format, memory);
    CloseClipboard();
    IDataObject* data = nullptr;
    OleGetClipboard(&data);
    return data;
}

UINT Format(const wchar_t* name) {
    return RegisterClipboardFormatW(name);
}

HGLOBAL Descriptor(const char* fileName, UINT items = 1) {
    FILEGROUPDESCRIPTORA group{};
    group.cItems = items;
    strncpy(group.fgd[0].cFileName, fileName, MAX_PATH - 1);
    return GlobalBytes(&group, sizeof group);
}

HGLOBAL Text(const char* text) {
    return GlobalBytes(text, std::strlen(text) + 1);
}

TEST_F(DragFromShellTest, AFileFromTheShellGivesItsPathAndNoAddress) {
    testing_support::TempFolder folder;
    const std::wstring file = folder.File(L"notes été.txt");
    folder.Write(L"notes été.txt", "text");
    IDataObject* data = ShellDataObject(file);
    ASSERT_NE(data, nullptr);
    const std::optional<menus::ShellDragData> drag = menus::ReadShellDrag(data);
    data->Release();
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->Filename, file);
    EXPECT_EQ(drag->URL, L"");
}

TEST_F(DragFromShellTest, AnInternetShortcutGivesItsTitleAndAddress) {
    IDataObject* data =
        ClipboardDataObject({{Format(L"UniformResourceLocator"), Text("http://example.org/page")},
                             {Format(L"FileGroupDescriptor"), Descriptor("Example page.url")}});
    ASSERT_NE(data, nullptr);
    const std::optional<menus::ShellDragData> drag = menus::ReadShellDrag(data);
    data->Release();
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->Filename, L"Example page");
    EXPECT_EQ(drag->URL, L"http://example.org/page");
}

TEST_F(DragFromShellTest, DamagedOrIncompleteDataGivesNothingOrAsMuchAsIsThere) {
    // A file list whose names would start past its end.
    DROPFILES head{};
    head.pFiles = 4000;
    head.fWide = TRUE;
    IDataObject* data = ClipboardDataObject({{CF_HDROP, GlobalBytes(&head, sizeof head)}});
    ASSERT_NE(data, nullptr);
    std::optional<menus::ShellDragData> drag = menus::ReadShellDrag(data);
    data->Release();
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->Filename, L"");

    // A list whose last name has no end within the block.
    struct {
        DROPFILES head;
        wchar_t names[3];
    } unended{{sizeof(DROPFILES), {}, FALSE, TRUE}, {L'a', L'b', L'c'}};
    data = ClipboardDataObject({{CF_HDROP, GlobalBytes(&unended, sizeof unended)}});
    ASSERT_NE(data, nullptr);
    drag = menus::ReadShellDrag(data);
    data->Release();
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->Filename, L"abc");

    // An address without a descriptor, a descriptor without items, and a name shorter than ".url".
    data = ClipboardDataObject({{Format(L"UniformResourceLocator"), Text("http://example.org/")}});
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(menus::ReadShellDrag(data).has_value());
    data->Release();
    data = ClipboardDataObject({{Format(L"UniformResourceLocator"), Text("http://example.org/")},
                                {Format(L"FileGroupDescriptor"), Descriptor("x.url", 0)}});
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(menus::ReadShellDrag(data).has_value());
    data->Release();
    data = ClipboardDataObject({{Format(L"FileGroupDescriptor"), Descriptor("url")}});
    ASSERT_NE(data, nullptr);
    drag = menus::ReadShellDrag(data);
    data->Release();
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->Filename, L"");
    EXPECT_EQ(drag->URL, L"");
    EXPECT_FALSE(menus::ReadShellDrag(nullptr).has_value());
}

TEST_F(DragFromShellTest, TheWindowIsATargetWhileTheComponentLivesAndLeavesNothingBehind) {
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // A second target on the same window is refused while ours is registered.
    {
        menus::TDragFromShell target(window);
        EXPECT_THROW(menus::TDragFromShell second(window), std::runtime_error);
    }
    EXPECT_EQ(RevokeDragDrop(window), DRAGDROP_E_NOTREGISTERED);

    auto cycle = [&] { menus::TDragFromShell target(window); };
    cycle();
    const unsigned gdi = testing_support::GdiObjects(), user = testing_support::UserObjects();
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(testing_support::GdiObjects(), gdi);
    EXPECT_EQ(testing_support::UserObjects(), user);
    EXPECT_EQ(RevokeDragDrop(window), DRAGDROP_E_NOTREGISTERED);
    DestroyWindow(window);

    try {
        menus::TDragFromShell none(window);
        ADD_FAILURE() << "a window that is gone was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Error installing component");
    }
}

} // namespace
