// Icon loading from .ico files and from program resources, including files that lie about their
// own layout.
#include "desktop/IconDirectory.h"
#include "desktop/IconLoading.h"

#include "desktop_test_support.h"

#include "support/HandleCounts.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace base;
using namespace desktop;
using namespace desktop_test;

namespace {

// GetIconInfo hands over copies of the icon's bitmaps, which the caller must delete. A black and
// white icon has no colour bitmap, so its width comes from the mask. The result is 0 when the
// handle is not an icon.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// The low byte goes first, as icon files store their numbers, and the string must already reach
// past the position written.
void PutWord(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void PutDoubleWord(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A real 32 x 32 icon image at 4 bits per pixel: header, 16 colours, colour bits and mask make
// exactly 744 bytes.
std::string FourBitImage() {
    std::string image(40 + 16 * 4 + 32 * 16 + 32 * 4, '\0');
    PutDoubleWord(image, 0, 40);
    PutDoubleWord(image, 4, 32);
    // The height in an icon's header counts the colour rows and the mask rows together, so 32
    // becomes 64.
    PutDoubleWord(image, 8, 64);
    PutWord(image, 12, 1);
    PutWord(image, 14, 4);
    // The colour table starts behind the 40-byte header; an entry is blue, green, red and an
    // unused byte, so offset 2 is red.
    for (int i = 0; i < 16; ++i)
        image[40 + i * 4 + 2] = static_cast<char>(i * 16); // shades of red
    // The colour bits start at 40 + 64 = 104 and take 32 rows of 16 bytes. The 128 mask bytes
    // after them stay zero, which makes the whole icon opaque.
    for (size_t i = 104; i < 104 + 512; ++i)
        image[i] = static_cast<char>(0x5A);
    return image;
}

// One-entry icon file; the directory fields can be set to anything, true or not.
std::string IconFile(const std::string& image, uint16_t count, uint8_t width, uint16_t bitCount,
                     uint32_t bytesInResource, uint32_t offset) {
    // A 6-byte header and one 16-byte entry, so an image appended to it starts at offset 22. The
    // count is written as given and does not change how many entries the file holds.
    std::string file(6 + 16, '\0');
    PutWord(file, 2, 1);
    PutWord(file, 4, count);
    // The one width serves as height too, so the entries are square.
    file[6] = static_cast<char>(width);
    file[7] = static_cast<char>(width);
    PutWord(file, 6 + 4, 1);
    PutWord(file, 6 + 6, bitCount);
    PutDoubleWord(file, 6 + 8, bytesInResource);
    PutDoubleWord(file, 6 + 12, offset);
    return file + image;
}

std::string FourBitIconFile(size_t imageBytes) {
    std::string image = FourBitImage();
    // A size below 744 cuts the image short, a larger one adds zero bytes at the end. The
    // directory states the resulting size, so the file stays consistent.
    image.resize(imageBytes, '\0');
    return IconFile(image, 1, 32, 4, static_cast<uint32_t>(imageBytes), 22);
}

std::wstring Notepad() {
    return GetWindowsFolder() + L"\\system32\\notepad.exe";
}

} // namespace

// A positive depth must equal the entry's bit count. For -1 a file entry also passes on size,
// above 744 bytes, while a module entry goes by its bit count alone. So 4 bits with 745 bytes
// passes only as a file, and 0 bits with 100 bytes only as a module.
TEST(PassesDepthTest, FileAndModuleRulesDiffer) {
    struct Case {
        int bitCount;
        uint32_t bytes;
        int depth;
        bool file;
        bool module;
    } cases[] = {
        {32, 4264, 32, true, true}, {32, 4264, 8, false, false}, {8, 2216, 8, true, true},
        {4, 744, -1, false, false}, {4, 745, -1, true, false},   {8, 100, -1, true, true},
        {0, 100, -1, false, true},  {0, 800, -1, true, true},    {4, 744, -2, true, true},
        {0, 744, -16, true, true},  {8, 744, -2, false, false},  {1, 300, -1, false, false},
    };
    for (const Case& c : cases) {
        IconDirectoryEntry entry;
        entry.width = 32;
        entry.bitCount = c.bitCount;
        entry.bytesInResource = c.bytes;
        EXPECT_EQ(PassesDepthTest(entry, c.depth, IconSource::File), c.file)
            << c.bitCount << " bits, " << c.bytes << " bytes, depth " << c.depth;
        EXPECT_EQ(PassesDepthTest(entry, c.depth, IconSource::Module), c.module)
            << c.bitCount << " bits, " << c.bytes << " bytes, depth " << c.depth;
    }
}

TEST(ChooseIconEntry, FirstOfTheSizeThatPassesWins) {
    std::vector<IconDirectoryEntry> entries(4);
    entries[0] = {16, 16, 0, 1, 32, 1128, 1};
    entries[1] = {32, 32, 16, 1, 4, 744, 2};
    entries[2] = {32, 32, 0, 1, 8, 2216, 3};
    entries[3] = {32, 32, 0, 1, 32, 4264, 4};
    // Entry 1 has the right size but fails as a 744-byte image with 4 bits. Entry 2 then wins
    // although entry 3 has more colours: the order in the directory decides, not the best depth.
    EXPECT_EQ(ChooseIconEntry(entries, 32, -1, IconSource::File), 2u);
    EXPECT_EQ(ChooseIconEntry(entries, 32, -2, IconSource::File), 1u);
    EXPECT_EQ(ChooseIconEntry(entries, 32, 32, IconSource::File), 3u);
    EXPECT_EQ(ChooseIconEntry(entries, 16, -1, IconSource::File), 0u);
    EXPECT_FALSE(ChooseIconEntry(entries, 48, -1, IconSource::File));
    // The one 16-pixel entry has 32 bits, and a mismatch in depth does not fall back to another
    // size.
    EXPECT_FALSE(ChooseIconEntry(entries, 16, 8, IconSource::File));
}

TEST(ParseIconDirectory, RefusesShortAndForeignHeaders) {
    std::string file = FourBitIconFile(744);
    auto parse = [](const std::string& bytes, IconSource source) {
        return ParseIconDirectory({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, source);
    };
    auto entries = parse(file, IconSource::File);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].bytesInResource, 744u);
    EXPECT_EQ((*entries)[0].imageOffsetOrId, 22u);

    std::string cursor = file;
    PutWord(cursor, 2, 2); // a cursor file
    EXPECT_FALSE(parse(cursor, IconSource::File));
    // The first word of the header must be zero.
    std::string reserved = file;
    PutWord(reserved, 0, 1);
    EXPECT_FALSE(parse(reserved, IconSource::File));
    // The directory announces two entries, but 22 bytes have room for the header and one.
    std::string tooMany = file.substr(0, 22);
    PutWord(tooMany, 4, 2);
    EXPECT_FALSE(parse(tooMany, IconSource::File));
    // Five bytes do not even hold the 6-byte header.
    EXPECT_FALSE(parse(file.substr(0, 5), IconSource::File));
    // 14-byte module entries: the same bytes hold one entry with a 16-bit identifier.
    auto module = parse(file.substr(0, 20), IconSource::Module);
    ASSERT_TRUE(module);
    // The low half of the file offset sits where a module entry keeps its identifier, so the same
    // 22 is read through the shorter layout.
    EXPECT_EQ((*module)[0].imageOffsetOrId, 22u);
}

TEST(LoadIconFromIconFile, PicksTheSizeFromImageMagicksIcon) {
    std::wstring path = TestData(L"gradient.ico");
    for (int size : {32, 16}) {
        ui::UniqueIcon icon = LoadIconFromIconFile(path, size, -1);
        ASSERT_TRUE(icon) << size;
        EXPECT_EQ(IconWidth(icon.get()), size);
    }
    EXPECT_TRUE(LoadIconFromIconFile(path, 32, 32));
    // The size has to match exactly: the file has images of 32 and 16 pixels, and neither is
    // scaled to 48.
    EXPECT_FALSE(LoadIconFromIconFile(path, 48, -1));
    EXPECT_FALSE(LoadIconFromIconFile(path, 32, 8));
    EXPECT_FALSE(LoadIconFromIconFile(path, 32, -2)); // no 16-colour image
    EXPECT_FALSE(LoadIconFromIconFile(TestData(L"missing.ico"), 32, -1));
    EXPECT_FALSE(LoadIconFromIconFile(TestData(L"logo.bmp"), 32, -1));
}

TEST(LoadIconFromIconFile, RichColourEdgeAt745Bytes) {
    ScratchFolder folder;
    WriteBytes(folder / L"744.ico", FourBitIconFile(744));
    WriteBytes(folder / L"745.ico", FourBitIconFile(745));
    // The same file loads with -2 and with 4, so it is the depth rule that refuses it here and not
    // a damaged image. One more zero byte, in 745.ico, is enough to pass.
    EXPECT_FALSE(LoadIconFromIconFile(folder / L"744.ico", 32, -1));
    EXPECT_TRUE(LoadIconFromIconFile(folder / L"744.ico", 32, -2));
    EXPECT_TRUE(LoadIconFromIconFile(folder / L"744.ico", 32, 4));
    ui::UniqueIcon icon = LoadIconFromIconFile(folder / L"745.ico", 32, -1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(IconWidth(icon.get()), 32);
}

// The intact file is 22 + 744 = 766 bytes long. Offset 0xFFFFFFF0 plus 744 wraps to 728 in 32
// bits, and 22 plus 0xFFFFFFFF wraps to 21; both would seem to fit, so a range check must not add
// in 32 bits. Size 745 goes past the end by a single byte.
TEST(LoadIconFromIconFile, LyingOrTruncatedFilesGiveNoIcon) {
    std::string image = FourBitImage();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count beyond the file", IconFile(image, 60000, 32, 4, 744, 22)},
        {"offset past the end", IconFile(image, 1, 32, 4, 744, 5000)},
        {"offset near 4 GB", IconFile(image, 1, 32, 4, 744, 0xFFFFFFF0u)},
        {"size past the end", IconFile(image, 1, 32, 4, 745, 22)},
        {"size of 4 GB", IconFile(image, 1, 32, 4, 0xFFFFFFFFu, 22)},
        {"size 0", IconFile(image, 1, 32, 4, 0, 22)},
        {"image cut short", IconFile(image.substr(0, 300), 1, 32, 4, 300, 22)},
        {"directory cut short", IconFile(image, 1, 32, 4, 744, 22).substr(0, 15)},
        {"empty file", ""},
    };
    // An image whose own header claims a far larger bitmap than its bytes hold.
    std::string wide = image;
    // The directory entry still tells the truth about size and offset, so it passes the range
    // checks. The image's own header is what has to be compared with the 744 bytes present.
    PutDoubleWord(wide, 4, 1000);
    PutDoubleWord(wide, 8, 2000);
    std::string lyingHeader = IconFile(wide, 1, 32, 4, 744, 22);

    ScratchFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        // Numbered names give each case a file of its own.
        std::wstring path = folder / (std::to_wstring(++n) + L".ico");
        WriteBytes(path, c.bytes);
        // Depth 4 matches the bit count these entries declare, so a refusal comes from the damage
        // and not from the depth rule.
        EXPECT_FALSE(LoadIconFromIconFile(path, 32, 4)) << c.what;
        EXPECT_FALSE(LoadIconFromIconFile(path, 32, -2)) << c.what;
    }
    WriteBytes(folder / L"lying header.ico", lyingHeader);
    EXPECT_FALSE(LoadIconFromIconFile(folder / L"lying header.ico", 32, 4));
}

TEST(LoadIconFromModule, WineProgramsIcons) {
    for (const std::wstring& program : {Notepad(), GetWindowsFolder() + L"\\system32\\winefile.exe"}) {
        ui::UniqueIcon icon = LoadIconFromModule(program, 32, -1);
        ASSERT_TRUE(icon) << std::string(program.begin(), program.end());
        EXPECT_EQ(IconWidth(icon.get()), 32);
        ui::UniqueIcon small = LoadIconFromModule(program, 16, -1);
        ASSERT_TRUE(small);
        EXPECT_EQ(IconWidth(small.get()), 16);
    }
    // Modules follow the exact match too: a size of 33 does not get the 32-pixel icon, and a depth
    // of 3 does not get a near one.
    EXPECT_FALSE(LoadIconFromModule(Notepad(), 33, -1));
    EXPECT_FALSE(LoadIconFromModule(Notepad(), 32, 3));
    EXPECT_FALSE(LoadIconFromModule(GetWindowsFolder() + L"\\system32\\no such program.exe", 32, -1));
    // A library without icons, and a file that is not a module at all.
    EXPECT_FALSE(LoadIconFromModule(GetWindowsFolder() + L"\\system32\\version.dll", 32, -1));
    EXPECT_FALSE(LoadIconFromModule(TestData(L"rose.jpg"), 32, -1));
}

TEST(LoadIconFromModule, LeavesNoModuleOrIconBehind) {
    unsigned before = testing_support::GdiObjects();
    // The returned icon is dropped at once, so its owner must destroy it before the next turn.
    for (int i = 0; i < 20; ++i)
        LoadIconFromModule(Notepad(), 32, -1);
    // Each icon holds two bitmaps while it lives; twenty leaked icons would show here.
    EXPECT_LE(testing_support::GdiObjects(), before + 2);
    // A handle here would mean that the program file was still loaded in this process.
    EXPECT_EQ(GetModuleHandleW(Notepad().c_str()), nullptr);
}
