// Exporting a theme folder as an archive, read back entry by entry with the zip library, and
// finding a theme's snapshot files.
#include "support/TempFolder.h"
#include "themes/SnapshotFiles.h"
#include "themes/ThemeArchive.h"
#include "themes/ThemeExport.h"

#include <gtest/gtest.h>

#include <windows.h>

// iowin32.h relies on the declarations unzip.h brings in.
#include <unzip.h>
#include <zlib.h>
#include <iowin32.h>

#include <filesystem>
#include <map>
#include <set>

using testing_support::ReadBytes;
using testing_support::WriteBytes;
using themes::ExportStatus;
using themes::WriteThemeArchive;

namespace {

struct Entry {
    std::string bytes;
    unsigned long method = 0;
    std::uint64_t compressedSize = 0;
    bool utf8Flag = false;
};

// Every entry of the archive by its stored name, inflated and checked against its CRC.
std::map<std::string, Entry> ReadArchive(const std::wstring& path) {
    std::map<std::string, Entry> entries;
    zlib_filefunc64_def files;
    // The wide-character functions make minizip take the path as UTF-16, which is why a wchar_t
    // pointer can be passed to unzOpen2_64.
    fill_win32_filefunc64W(&files);
    unzFile archive = unzOpen2_64(path.c_str(), &files);
    // A file that can't be opened fails the test here, and the empty map lets the caller go on to
    // its own checks.
    if (!archive) {
        ADD_FAILURE() << "not a zip archive";
        return entries;
    }
    for (int step = unzGoToFirstFile(archive); step == UNZ_OK; step = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        // The buffer starts zeroed and its last byte is held back in the call below, so even a
        // name that fills it ends in a null.
        char name[512] = {};
        EXPECT_EQ(unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0),
                  UNZ_OK);
        Entry entry;
        entry.method = info.compression_method;
        entry.compressedSize = info.compressed_size;
        // Bit 11 of an entry's flags says that its name is stored as UTF-8.
        entry.utf8Flag = (info.flag & (1u << 11)) != 0;
        EXPECT_EQ(unzOpenCurrentFile(archive), UNZ_OK);
        char buffer[4096];
        // A result of 0 is the end of the data and a negative one an error. Both end the loop, and
        // after an error the bytes are left short for the caller's comparison.
        for (int read; (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0;)
            entry.bytes.append(buffer, static_cast<std::size_t>(read));
        EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK) << name; // CRC checked here
        entries[name] = entry;
    }
    unzClose(archive);
    return entries;
}

// The size of the bytes deflated as a zip entry holds them (raw deflate) at the given level.
std::uint64_t DeflatedSize(const std::string& bytes, int level) {
    z_stream stream{};
    // Negative window bits ask for raw deflate, without the 2-byte header and 4-byte checksum of a
    // zlib stream, which would make each size 6 too large. The caller expects equal sizes, so
    // these settings have to match those the archive was written with.
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest size the output can reach, so one call with Z_FINISH can
    // complete the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    const std::uint64_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

// A set, because the order in which a directory is listed isn't fixed.
std::set<std::wstring> Names(const std::wstring& folder) {
    std::set<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().wstring());
    return names;
}

// Bytes of every value, some runs and some noise, as pictures are.
std::string BinaryBytes() {
    std::string bytes;
    // The fixed seed gives the same bytes on each call, which the tests need: they write the
    // picture from one call and compare it with another.
    std::uint32_t seed = 1;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Each 3000 bytes are half noise and half a run of the block's number: at i = 4500 the
        // remainder is 1500, so the byte is 4500 / 3000 = 1. The mixture gives compression levels
        // something to differ on.
        bytes.push_back(static_cast<char>(i % 3000 < 1500 ? (seed >> 16) : i / 3000));
    }
    return bytes;
}

// A theme folder "Bleu" with a settings file, a picture, a picture whose name is not ASCII and a
// sub-folder, and an export folder beside it.
class ThemeExport : public testing::Test {
  protected:
    void SetUp() override {
        CreateDirectoryW(theme.c_str(), nullptr);
        CreateDirectoryW((theme + L"\\sounds").c_str(), nullptr);
        CreateDirectoryW(exportFolder.c_str(), nullptr);
        // The literal is split after \xaf because the "c" that follows is a hexadecimal digit and
        // would be read as part of the escape.
        WriteBytes(theme + L"\\theme.ini", "[Main]\r\nWallpaper=Mosa\xc3\xaf"
                                           "c.bmp\r\n");
        WriteBytes(theme + L"\\logo.bmp", BinaryBytes());
        WriteBytes(theme + L"\\Mosa\u00efc.bmp", std::string(5000, '\x42'));
        WriteBytes(theme + L"\\sounds\\click.wav", "RIFF");
    }

    // Declared before the paths, which are built from it as the members are initialised in order.
    testing_support::TempFolder root;
    std::wstring theme = root.File(L"Bleu");
    std::wstring exportFolder = root.File(L"Export");
    std::wstring archive = root.File(L"Export\\Bleu.TlX");
};

} // namespace

TEST_F(ThemeExport, ArchiveHoldsEveryFileOfTheFolderDeflatedUnderItsBareName) {
    // Bytes that are no archive, so ReadArchive would fail if the export left them in place.
    WriteBytes(archive, "the archive of an earlier export");

    const auto result = WriteThemeArchive(theme, archive);

    ASSERT_TRUE(result.Succeeded());
    // Of the four files in the theme folder, sounds\click.wav lies in a sub-folder and is left
    // out.
    EXPECT_EQ(result.filesWritten, 3);
    // Also shows that no partly written file stays beside the archive.
    EXPECT_EQ(Names(exportFolder), std::set<std::wstring>{L"Bleu.TlX"});
    const auto entries = ReadArchive(archive);
    const std::map<std::string, std::string> expected = {
        {"Mosa\xc3\xaf"
         "c.bmp",
         std::string(5000, '\x42')},
        {"logo.bmp", BinaryBytes()},
        {"theme.ini", "[Main]\r\nWallpaper=Mosa\xc3\xaf"
                      "c.bmp\r\n"},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(entries.count(name));
        const Entry& entry = entries.at(name);
        EXPECT_EQ(entry.method, 8u); // deflate
        EXPECT_TRUE(entry.bytes == bytes);
        // The flag is expected just for the name outside ASCII; the two others read the same
        // without it.
        EXPECT_EQ(entry.utf8Flag, name == "Mosa\xc3\xaf"
                                          "c.bmp");
        // An equal size stands for an equal compression level: the same bytes are deflated here at
        // level 3.
        EXPECT_EQ(entry.compressedSize, DeflatedSize(bytes, 3));
    }
    // The picture is one whose size tells level 3 from the default level.
    ASSERT_NE(DeflatedSize(BinaryBytes(), 3), DeflatedSize(BinaryBytes(), 6));
    // Installing it gives the same files back under the same names.
    const std::wstring installed = root.File(L"Installed");
    // The round trip goes into a folder that doesn't exist yet, so what is found there came out of
    // the archive.
    ASSERT_TRUE(themes::ExtractThemeArchive(archive, installed).complete);
    EXPECT_EQ(Names(installed), (std::set<std::wstring>{L"Mosa\u00efc.bmp", L"logo.bmp", L"theme.ini"}));
    EXPECT_EQ(ReadBytes(installed + L"\\logo.bmp"), BinaryBytes());
}

TEST_F(ThemeExport, FolderWithoutFilesGivesNoArchive) {
    const std::wstring empty = root.File(L"Empty");
    CreateDirectoryW(empty.c_str(), nullptr);
    CreateDirectoryW((empty + L"\\sub").c_str(), nullptr);
    WriteBytes(empty + L"\\sub\\inside.bmp", "BM");

    // A folder that holds nothing but a sub-folder and a folder that doesn't exist give the same
    // status.
    for (const std::wstring& folder : {empty, root.File(L"Missing")}) {
        const auto result = WriteThemeArchive(folder, archive);
        EXPECT_EQ(result.status, ExportStatus::NoFiles);
        EXPECT_FALSE(result.Succeeded());
    }
    // Neither call may leave an empty archive behind.
    EXPECT_TRUE(Names(exportFolder).empty());
}

TEST_F(ThemeExport, FileThatCannotBeReadFailsTheExportAndLeavesTheTargetAsItWas) {
    WriteBytes(archive, "the archive of an earlier export");
    // A share mode of 0 keeps everyone else from opening the file while the handle is open, so the
    // export meets a sharing violation at logo.bmp.
    HANDLE held = CreateFileW((theme + L"\\logo.bmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const auto result = WriteThemeArchive(theme, archive);
    CloseHandle(held);

    EXPECT_EQ(result.status, ExportStatus::FileNotAdded);
    // The failed file is reported by its bare name, without the theme's path.
    EXPECT_EQ(result.failedFile, L"logo.bmp");
    EXPECT_EQ(result.error, unsigned(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Names(exportFolder), std::set<std::wstring>{L"Bleu.TlX"});
    EXPECT_EQ(ReadBytes(archive), "the archive of an earlier export");
}

TEST_F(ThemeExport, MissingTargetFolderFailsWithoutWritingAnything) {
    // The target's parent folder is missing, and the export has to report that and not create it.
    const auto result = WriteThemeArchive(theme, root.File(L"Nowhere\\Bleu.TlX"));

    EXPECT_EQ(result.status, ExportStatus::ArchiveNotWritten);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(GetFileAttributesW(root.File(L"Nowhere").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Names(theme),
              (std::set<std::wstring>{L"Mosa\u00efc.bmp", L"logo.bmp", L"sounds", L"theme.ini"}));
}

TEST(ExportFiles, ArchiveAndScreenshotBesideEachOther) {
    // A backslash at the end of the folder must not be doubled in the paths.
    for (const wchar_t* folder : {L"C:\\Tilescape\\Export", L"C:\\Tilescape\\Export\\"}) {
        const auto files = themes::ExportFilesFor(folder, L"Blue");
        EXPECT_EQ(files.archive, L"C:\\Tilescape\\Export\\Blue.TlX");
        EXPECT_EQ(files.screenshot, L"C:\\Tilescape\\Export\\Blue_TlX.jpg");
    }
}

TEST(SnapshotFiles, JpgWinsOverBmpWhichWinsOverGif) {
    struct Case {
        std::set<std::wstring> present; // extensions of the existing files
        // A null pointer stands for the cases where no snapshot is to be found, such as .png and
        // .jpeg files alone.
        const wchar_t* shown;           // extension of the file found, or none
    };
    const Case cases[] = {
        {{}, nullptr},
        {{L".gif"}, L".gif"},
        {{L".bmp"}, L".bmp"},
        {{L".jpg"}, L".jpg"},
        {{L".gif", L".bmp"}, L".bmp"},
        {{L".gif", L".jpg"}, L".jpg"},
        {{L".bmp", L".jpg"}, L".jpg"},
        {{L".gif", L".bmp", L".jpg"}, L".jpg"},
        {{L".png", L".jpeg"}, nullptr},
    };
    for (const wchar_t* base : {themes::SmallSnapshotName, themes::LargeSnapshotName}) {
        for (const Case& c : cases) {
            std::set<std::wstring> existing;
            for (const std::wstring& extension : c.present)
                existing.insert(L"C:\\Themes\\Blue\\" + std::wstring(base) + extension);
            // The last argument answers whether a path exists, so the order of preference is
            // tested without files on disk. A path joined in any other way than those in the set
            // would count as missing.
            const auto found =
                themes::FindSnapshotFile(L"C:\\Themes\\Blue", base,
                                         [&](const std::wstring& path) { return existing.count(path) > 0; });
            if (!c.shown) {
                // The dereference is evaluated just when the check fails, which means that found
                // holds a path.
                EXPECT_FALSE(found) << *found;
                continue;
            }
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, L"C:\\Themes\\Blue\\" + std::wstring(base) + c.shown);
        }
    }
}

TEST(SnapshotFiles, FindsTheFilesOnDisk) {
    testing_support::TempFolder theme;
    theme.Write(L"tlxss-small.gif", "GIF89a");
    theme.Write(L"tlxss-small.jpg", "\xff\xd8");
    theme.Write(L"tlxss-large.bmp", "BM");
    // Passed with a backslash at the end here and without one below; both have to give a path with
    // a single separator. The .gif beside the .jpg must lose on disk as well.
    EXPECT_EQ(themes::FindSnapshotFile(theme.Path() + L"\\", themes::SmallSnapshotName),
              theme.File(L"tlxss-small.jpg"));
    EXPECT_EQ(themes::FindSnapshotFile(theme.Path(), themes::LargeSnapshotName),
              theme.File(L"tlxss-large.bmp"));
    EXPECT_EQ(themes::SnapshotFilePath(theme.Path(), themes::SmallSnapshotName),
              theme.File(L"tlxss-small.jpg"));
}
