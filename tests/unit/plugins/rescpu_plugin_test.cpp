// The resource monitor library as the program loads it from its plugins folder: the exports, the
// element's windows, what it shows on the screen, its settings in the theme's MODULES.INI, its
// textures, and that loading and freeing it leaves nothing behind. The machine's readings come from
// TILESCAPE_MACHINE_READINGS wherever a test looks at figures.
#include "base/Handles.h"
#include "plugins/TilescapePlugin.h"
#include "plugins/rescpu/MonitorModel.h"
#include "support/HandleCounts.h"
#include "support/LibraryExports.h"
#include "support/Pump.h"
#include "support/TempFolder.h"
#include "ui/DibBitmap.h"
#include "ui/Handles.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::Export;

using testing_support::TempFolder;

// The library under test, loaded from the built plugins folder, with its exports looked up by
// name. Members are initialised in the order they are declared, so the module has to stay first.
// The order of calls is initPlug, then getForm and getControl, then freePlug. Nothing here calls
// freePlug by itself: a test does so before this object goes, while the code behind the windows is
// still loaded.
struct MonitorLibrary {
    base::UniqueModule module{
        LoadLibraryW((testing_support::TestProgramFolder() + L"\\..\\dist\\plugins\\TQResCPU.dll").c_str())};
    TsGetNameProc getName = Export<TsGetNameProc>(module.get(), "GetName");
    TsInitPlugProc initPlug = Export<TsInitPlugProc>(module.get(), "InitPlug");
    TsGetFormProc getForm = Export<TsGetFormProc>(module.get(), "GetForm");
    TsGetControlProc getControl = Export<TsGetControlProc>(module.get(), "GetControl");
    TsFillPlugProc fillPlug = Export<TsFillPlugProc>(module.get(), "FillPlug");
    TsFreePlugProc freePlug = Export<TsFreePlugProc>(module.get(), "FreePlug");
    // True only when every export was found; the tests call these pointers without further checks.
    bool Complete() const { return getName && initPlug && getForm && getControl && fillPlug && freePlug; }
};

using testing_support::PumpUntil;

// What the screen shows of a window's rectangle.
ui::DibBitmap ScreenPixels(HWND window) {
    // The pixels are copied from the screen and not from the window, so this sees what a user
    // would see, including anything that covers the window. The form has to be visible and on top
    // first.
    RECT bounds{};
    GetWindowRect(window, &bounds);
    ui::DibBitmap pixels(bounds.right - bounds.left, bounds.bottom - bounds.top);
    // A null window stands for the whole screen, whose coordinates are the ones GetWindowRect
    // gives.
    ui::WindowDc screen(nullptr);
    BitBlt(pixels.Dc(), 0, 0, pixels.Width(), pixels.Height(), screen.get(), bounds.left, bounds.top,
           SRCCOPY);
    return pixels;
}

COLORREF PixelAt(ui::DibBitmap& pixels, int x, int y) {
    // CLR_INVALID equals no RGB colour, so a place outside the bitmap counts as a mismatch and
    // shows as '?' in a Picture.
    if (x < 0 || y < 0 || x >= pixels.Width() || y >= pixels.Height())
        return CLR_INVALID;
    // The bitmap stores blue, green, red and an unused byte for each pixel, so the parts are
    // turned round for RGB.
    const std::uint8_t* pixel = pixels.Row(y) + x * 4;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

constexpr COLORREF silver = RGB(192, 192, 192); // the face without a texture

// A bar's rectangle and a pixel around it, row by row: '#' in the bar's colour, '.' the silver
// face, '?' anything else.
std::string Picture(ui::DibBitmap& pixels, const rescpu::Area& area, COLORREF bar) {
    std::string picture;
    // Both loops run one pixel past each side, so a bar that spills out of its area is caught as
    // well as one that falls short.
    for (int y = area.y - 1; y <= area.y + area.h; ++y) {
        for (int x = area.x - 1; x <= area.x + area.w; ++x) {
            const COLORREF colour = PixelAt(pixels, x, y);
            picture += colour == bar ? '#' : colour == silver ? '.' : '?';
        }
        picture += '\n';
    }
    return picture;
}

// The Picture of a horizontal bar that fills `level` columns from the left.
std::string BarPicture(const rescpu::Area& area, int level) {
    // A level outside the bar would make one of the string lengths below negative, which turns
    // into a huge count.
    level = std::clamp(level, 0, area.w);
    const std::string face(area.w + 2, '.');
    std::string picture = face + '\n';
    // The rows must match Picture character for character: one of face, the bar's width, one of
    // face, then the line end.
    for (int y = 0; y < area.h; ++y)
        picture += '.' + std::string(level, '#') + std::string(area.w - level, '.') + ".\n";
    return picture + face + '\n';
}

// The number of '#' in the middle row of a Picture.
int LevelIn(const std::string& picture, const rescpu::Area& area) {
    // A row takes w + 2 characters and a line end, and the first row is the border. For a bar of
    // 60 by 7 the middle is row 1 + 3 = 4, starting at character 4 * 63 = 252.
    const size_t row = static_cast<size_t>(1 + area.h / 2) * (area.w + 3);
    return static_cast<int>(std::count(picture.begin() + row, picture.begin() + row + area.w + 2, '#'));
}

// The three bars, each in a plain colour of its own, where a new section puts them.
constexpr char threeBarSettings[] =
    "start=7\r\nfast=1\r\ncpustartcolor=255,0,0\r\ncpuendcolor=255,0,0\r\nmemstartcolor=0,0,255\r\n"
    "memendcolor=0,0,255\r\nswpstartcolor=0,160,0\r\nswpendcolor=0,160,0\r\n";
// What a test needs to find one bar on the screen: its area within the form and the plain colour
// it was given.
struct BarLook {
    const char* name;
    rescpu::Area area;
    COLORREF colour;
};
std::vector<BarLook> ThreeBars() {
    // Default settings supply the places. They hold only while the section names no areas, and the
    // colours below have to match those in threeBarSettings.
    const rescpu::MonitorSettings geometry;
    return {{"cpu", geometry.cpuArea, RGB(255, 0, 0)},
            {"memory", geometry.memoryArea, RGB(0, 0, 255)},
            {"swap", geometry.swapArea, RGB(0, 160, 0)}};
}

// The hint's line for a memory or swap reading set to `percent`: of 1000 MB.
std::wstring SetFigure(int percent) {
    // One per cent of 1000 MB is 10 MB, so 1 % used reads as 990MB free.
    return std::to_wstring(1000 - 10 * percent) + L"MB /1000MB";
}

// How many pixels differ between two pictures of the same size.
int DifferingPixels(ui::DibBitmap& a, ui::DibBitmap& b) {
    int count = 0;
    // The loops follow the size of the first picture; a pixel the second one lacks counts as
    // different.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            count += PixelAt(a, x, y) != PixelAt(b, x, y);
    return count;
}

int CountInRow(ui::DibBitmap& pixels, int y, COLORREF colour) {
    int count = 0;
    for (int x = 0; x < pixels.Width(); ++x)
        count += PixelAt(pixels, x, y) == colour;
    return count;
}

void ShowAt(HWND form, int x, int y) {
    // Topmost keeps other windows from covering the form, which would spoil pixels read from the
    // screen, and the form is shown without taking the focus.
    SetWindowPos(form, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

SIZE SizeOf(HWND window) {
    // The rectangle starts as zeros, so a window that is gone gives 0 by 0 and not leftover
    // values.
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// The text of the hint the form's tooltip shows for the control.
std::wstring HintOf(HWND form, HWND control) {
    // The callback is a plain function that can capture nothing, so what it looks for and what it
    // finds travel through this struct.
    struct Search {
        HWND form;
        HWND tooltip = nullptr;
    } search{form};
    // The tooltip is a top-level window and not a child of the form, so it is looked for among the
    // windows of this thread. The form must therefore have been created on the calling thread.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // Other tooltips may exist on the thread; only the one owned by this form counts.
            if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(window, GW_OWNER) == search->form) {
                search->tooltip = window;
                // FALSE ends the enumeration, as the window is found.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // A readable text is returned instead of an empty one, so a failed comparison tells a missing
    // tooltip from an empty hint.
    if (!search.tooltip)
        return L"(no tooltip)";
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    // The shorter structure size leaves out the last field, so that both the older and the newer
    // common controls accept it.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = form;
    // A tool is known by the form together with the control's handle; both must match for the text
    // to be found.
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(search.tooltip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// Bytes of private memory this process has committed.
std::uint64_t CommittedBytes() {
    // Walks the address space region by region. VirtualQuery fails past the last user address,
    // which ends the loop.
    std::uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (auto* address = static_cast<std::uint8_t*>(nullptr);
         VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<std::uint8_t*>(region.BaseAddress) + region.RegionSize) {
        // Reserved space is left out, and so are program images and mapped files, so loading a
        // library by itself adds little to the figure.
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        // If the end of a region wraps past the top of the address space, the next address would
        // start again from the bottom and the walk would not end.
        if (static_cast<std::uint8_t*>(region.BaseAddress) + region.RegionSize < address)
            break;
    }
    return total;
}

// Files dropped from the shell arrive as a DROPFILES block.
void Drop(HWND control, const std::wstring& file) {
    // Two extra characters: one ends the name and the second, empty one ends the list of files.
    // The zero-filled block supplies both.
    const size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    // The names start right after the header, and pFiles is that distance in bytes; fWide says
    // that they are wide characters.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(file.begin(), file.end(), reinterpret_cast<wchar_t*>(drop + 1));
    GlobalUnlock(block);
    // The block is not freed here: by the convention of WM_DROPFILES it belongs to the window that
    // receives the message.
    SendMessageW(control, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

// Sends a menu choice straight to the control, without a menu. The numbers used below are 1 to
// stop or start, 2 for percentages, 3 to clear the texture, 12 for the swap bar, 15 for the memory
// run and 999 to reload. The message is sent and not posted, so the command has been handled when
// this returns.
void Choose(HWND control, int command) {
    SendMessageW(control, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// Gives each test an empty theme folder and the settings library to read stored values with. A
// test writes its section with Settings before it calls initPlug, and looks at the result with
// Stored after freePlug, which is when the monitor writes its settings.
class RescpuPlugin : public ::testing::Test {
  protected:
    void SetUp() override {
        // The environment variable leads the settings library to the temporary folder, so it has
        // to be in place before a monitor is loaded.
        SetEnvironmentVariableW(L"TLXSCPATH", theme.Path().c_str());
        ASSERT_TRUE(settings) << "tqplugini.dll beside the program";
        ASSERT_TRUE(read);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so what is set here would otherwise reach
        // the tests that follow.
        SetEnvironmentVariableW(L"TLXSCPATH", nullptr);
        SetEnvironmentVariableW(L"TILESCAPE_MACHINE_READINGS", nullptr);
    }

    // The file is written whole with this one section, so a second call drops keys that are not
    // repeated.
    void Settings(const std::string& lines) { theme.Write(L"MODULES.INI", "[TQCPURES]\r\n" + lines); }
    // The monitor reads them at its next tick.
    void Readings(const std::wstring& value) {
        // Parts that are not named stay unset, so a test names the figures its view shows.
        SetEnvironmentVariableW(L"TILESCAPE_MACHINE_READINGS", value.c_str());
    }
    // Reads through the settings library and not from the file text, so the test sees what a
    // theme's reader would see.
    std::wstring Stored(const wchar_t* key) { return read(L"[TQCPURES]", key); }

    TempFolder theme;
    // Declared before read, which is looked up in this module when the fixture is built.
    base::UniqueModule settings{
        LoadLibraryW((testing_support::TestProgramFolder() + L"\\..\\dist\\tqplugini.dll").c_str())};
    TsReadIniTQPlugProc read = Export<TsReadIniTQPlugProc>(settings.get(), "ReadIniTQPlug");
};

TEST_F(RescpuPlugin, BuildsAHiddenFormHoldingTheMarkedControl) {
    MonitorLibrary library;
    ASSERT_TRUE(library.module);
    ASSERT_TRUE(library.Complete());
    EXPECT_STREQ(library.getName(), L"TileCPURes");
    // No parent window is handed over, and the checks below show that the form stands alone,
    // without an owner.
    library.initPlug(nullptr);
    HWND form = library.getForm(), control = library.getControl();
    ASSERT_TRUE(form && control);
    EXPECT_FALSE(IsWindowVisible(form)) << "the program shows it";
    EXPECT_TRUE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongPtrW(form, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_EQ(GetWindow(form, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(control), form);
    // The control carries a property whose value is the form's handle, so the pair can be matched
    // from the control alone.
    EXPECT_EQ(GetPropW(control, TSPLUGIN_TAG_PROPERTY), reinterpret_cast<HANDLE>(form));
    EXPECT_EQ(SizeOf(control).cx, 64);
    EXPECT_EQ(SizeOf(control).cy, 64);
    EXPECT_EQ(SizeOf(form).cx, 64);
    EXPECT_EQ(SizeOf(form).cy, 64);
    library.fillPlug(); // the monitor's own reload: harmless while it runs
    library.freePlug();
    // The windows have to be gone by the time freePlug returns: their procedures are in the
    // library, which is unloaded at the end of the test.
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(library.getForm(), nullptr);
}

TEST_F(RescpuPlugin, ShowsTheMemoryBarOnTheSilverFace) {
    // The memory bar and the graph only (the view of a new section), in one plain colour.
    Settings("memstartcolor=0,0,255\r\nmemendcolor=0,0,255\r\n");
    Readings(L"cpu=0 memory=50");
    MonitorLibrary library;
    library.initPlug(nullptr);
    HWND form = library.getForm();
    ASSERT_TRUE(form);
    ShowAt(form, 300, 200);
    const COLORREF blue = RGB(0, 0, 255);
    const rescpu::Area area = rescpu::MonitorSettings{}.memoryArea;
    // Half of the bar's 60 columns, 30, computed by the same function as the monitor uses.
    const int half = rescpu::BarLevel(area, false, 50);
    ui::DibBitmap pixels;
    std::string picture;
    // The drawing follows the monitor's ticks, so messages are pumped until the screen shows the
    // whole expected picture and not just one right pixel.
    const bool shown = PumpUntil(
        [&] {
            pixels = ScreenPixels(form);
            picture = Picture(pixels, area, blue);
            return picture == BarPicture(area, half);
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(shown) << "the memory bar, half full";
    EXPECT_EQ(picture, BarPicture(area, half));
    EXPECT_EQ(PixelAt(pixels, 2, 15), blue) << "the memory bar's first column";
    EXPECT_EQ(PixelAt(pixels, 2, 21), blue);
    EXPECT_EQ(PixelAt(pixels, 2, 22), silver) << "below the bar";
    // Column 2, row 6 lies in the processor bar's default area, so it would be coloured if that
    // bar were shown.
    EXPECT_EQ(PixelAt(pixels, 2, 6), silver) << "no processor bar in this view";
    EXPECT_EQ(PixelAt(pixels, 0, 0), RGB(255, 255, 255)) << "the frame's light edge";
    EXPECT_EQ(PixelAt(pixels, 63, 63), RGB(0, 0, 0)) << "the frame's dark edge";
    // Row 18 is the middle of rows 15 to 21. Counting across the whole form also finds blue
    // outside the bar's area.
    EXPECT_EQ(CountInRow(pixels, 18, blue), half);
    const std::wstring hint = HintOf(form, library.getControl());
    // rfind from position 0 matches only at the start. The figure after it is not checked, as an
    // earlier frame may already have satisfied the picture.
    EXPECT_EQ(hint.rfind(L"INFORMATIONS :\r\nCPU LOAD : ", 0), 0u) << "the graph needs the load too";
    EXPECT_NE(hint.find(L"\r\nFREE RAM : " + SetFigure(50)), std::wstring::npos) << hint;
    EXPECT_EQ(hint.find(L"SWAP"), std::wstring::npos) << hint;
    library.freePlug();
}

TEST_F(RescpuPlugin, BarsShowTheReadingsToTheColumn) {
    Settings(threeBarSettings);
    MonitorLibrary library;
    library.initPlug(nullptr);
    HWND form = library.getForm(), control = library.getControl();
    ASSERT_TRUE(form);
    ShowAt(form, 300, 200);
    const std::vector<BarLook> bars = ThreeBars();
    // Each bar goes through 0, 1, 50 and 100 %, and from one case to the next every bar changes
    // (1 % of 60 columns is none), so that each case waits for a frame of its own.
    const struct {
        // In columns of 60, the processor bar goes 60, 0, 30, 0, the memory bar 0, 30, 0, 60 and
        // the swap bar 30, 0, 60, 0, so no bar can pass with the picture of the case before.
        int percent[3]; // cpu, memory, swap
    } cases[] = {{{100, 0, 50}}, {{0, 50, 1}}, {{50, 1, 100}}, {{1, 100, 0}}};
    for (const auto& c : cases) {
        const auto [cpu, memory, swap] = c.percent;
        Readings(L"cpu=" + std::to_wstring(cpu) + L" memory=" + std::to_wstring(memory) + L" swap=" +
                 std::to_wstring(swap));
        const std::wstring hint = L"INFORMATIONS :\r\nCPU LOAD : " + std::to_wstring(cpu) +
                                  L"%\r\nFREE RAM : " + SetFigure(memory) + L"\r\nSWAP : " + SetFigure(swap);
        // The pictures get their three places at once because the loop below writes them by index.
        std::vector<std::string> expected, pictures(3);
        for (int i = 0; i < 3; ++i)
            expected.push_back(BarPicture(bars[i].area, rescpu::BarLevel(bars[i].area, false, c.percent[i])));
        std::wstring shown;
        // The hint and the three bars must agree in the same pass; a frame caught between two
        // readings is simply tried again.
        const bool seen = PumpUntil(
            [&] {
                ui::DibBitmap pixels = ScreenPixels(form);
                for (int i = 0; i < 3; ++i)
                    pictures[i] = Picture(pixels, bars[i].area, bars[i].colour);
                shown = HintOf(form, control);
                return shown == hint && pictures == expected;
            },
            std::chrono::seconds(30));
        EXPECT_TRUE(seen) << "cpu " << cpu << " memory " << memory << " swap " << swap;
        // Repeated after the wait so that a timeout shows which part differs and how.
        EXPECT_EQ(shown, hint);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pictures[i], expected[i]) << bars[i].name << " at " << c.percent[i] << " %";
    }
    library.freePlug();
}

TEST_F(RescpuPlugin, ReadsTheMachineWhenNoReadingsAreSet) {
    // Only what holds on every machine: the figures fit together and each bar stays in its area.
    Settings(threeBarSettings);
    MonitorLibrary library;
    library.initPlug(nullptr);
    HWND form = library.getForm(), control = library.getControl();
    ASSERT_TRUE(form);
    ShowAt(form, 300, 200);
    std::wstring hint;
    int cpu = -1;
    unsigned long long memoryFree = 0, memoryTotal = 0, swapFree = 0, swapTotal = 0;
    const bool measured = PumpUntil(
        [&] {
            hint = HintOf(form, control);
            // The count is 5 only when every figure is there. The first tick's hint has no load
            // number, which stops the scan early and keeps the wait going.
            return swscanf(hint.c_str(),
                           L"INFORMATIONS :\r\nCPU LOAD : %d%%\r\nFREE RAM : %lluMB /%lluMB\r\nSWAP : %lluMB "
                           L"/%lluMB",
                           &cpu, &memoryFree, &memoryTotal, &swapFree, &swapTotal) == 5;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(measured) << "a hint of three figures: " << testing::PrintToString(hint);
    // Three line ends make four lines, so nothing follows the swap line that the scan would have
    // ignored.
    EXPECT_EQ(std::count(hint.begin(), hint.end(), L'\n'), 3) << testing::PrintToString(hint);
    EXPECT_GE(cpu, 0);
    EXPECT_LE(cpu, 100);
    MEMORYSTATUSEX machine{};
    // GlobalMemoryStatusEx fails unless the structure states its size first.
    machine.dwLength = sizeof machine;
    ASSERT_TRUE(GlobalMemoryStatusEx(&machine));
    // The total does not change between the two readings, so it can be compared exactly, here as
    // bytes shifted down to megabytes. The free amounts change all the time and are only checked
    // against their totals.
    EXPECT_EQ(memoryTotal, machine.ullTotalPhys >> 20) << "the machine's own memory";
    EXPECT_LE(memoryFree, memoryTotal);
    EXPECT_LE(swapFree, swapTotal);

    ui::DibBitmap pixels = ScreenPixels(form);
    const std::vector<BarLook> bars = ThreeBars();
    for (const auto& bar : bars) {
        const std::string picture = Picture(pixels, bar.area, bar.colour);
        // The load behind this frame is not known, so the level is taken from the picture itself.
        // Rebuilding the whole bar from it then shows that all rows are equally long, start at the
        // left and have no gaps.
        EXPECT_EQ(picture, BarPicture(bar.area, LevelIn(picture, bar.area)))
            << bar.name << ": filled from the left, inside its area";
    }
    library.freePlug();
}

TEST_F(RescpuPlugin, FreePlugWritesEverySettingInItsOwnLetterCase) {
    // The keys go in with other letter cases than the ones the monitor writes, PERCENT among them,
    // so both the reading and the writing are covered.
    Settings("cpustartcolor=1,2,3\r\nfntsize=9\r\nstart=9\r\ngrfx=5\r\ntrans=1\r\nunfilledgraf=1\r\nPERCENT="
             "1\r\n");
    MonitorLibrary library;
    library.initPlug(nullptr);
    ASSERT_TRUE(library.getForm());
    // The settings are written back during this call, so the checks come after it.
    library.freePlug();
    EXPECT_EQ(Stored(L"CPUStartColor"), L"1,2,3");
    EXPECT_EQ(Stored(L"CPUEndColor"), L"255,64,48") << "a colour not in the file keeps its start value";
    EXPECT_EQ(Stored(L"fntsize"), L"9");
    EXPECT_EQ(Stored(L"start"), L"9");
    EXPECT_EQ(Stored(L"grfX"), L"5");
    // A number that was not in the section is written out with its default.
    EXPECT_EQ(Stored(L"grfW"), L"61");
    EXPECT_EQ(Stored(L"trans"), L"1");
    EXPECT_EQ(Stored(L"unfilledGRAF"), L"1");
    EXPECT_EQ(Stored(L"percent"), L"1");
    EXPECT_EQ(Stored(L"fast"), L"0");
    // The raw text is searched because find minds the letter case. These keys were not in the
    // section given, so the monitor must have added them.
    const std::string file = theme.Read(L"MODULES.INI");
    for (const char* key : {"MEMStartColor", "GRAFEndColor", "PercentColor", "vertSWP", "swpH", "fntname"})
        EXPECT_NE(file.find(key), std::string::npos) << key;
}

TEST_F(RescpuPlugin, MalformedColourIsSkippedAndTheRestIsRead) {
    Settings("cpustartcolor=red\r\ncpuendcolor=1,2\r\nmemx=7\r\nswpstartcolor=9,8,7\r\n");
    MonitorLibrary library;
    library.initPlug(nullptr);
    ASSERT_TRUE(library.getForm()) << "a bad value does not keep the monitor from loading";
    library.freePlug();
    // What is stored is the colour in use, so the malformed value in the file is replaced by a
    // valid one.
    EXPECT_EQ(Stored(L"CPUStartColor"), L"0,255,0");
    EXPECT_EQ(Stored(L"CPUEndColor"), L"255,64,48") << "two parts are not a colour either";
    EXPECT_EQ(Stored(L"memX"), L"7");
    EXPECT_EQ(Stored(L"SWPStartColor"), L"9,8,7");
}

TEST_F(RescpuPlugin, TextureSizesTheElementAndShapesItWhenTransparent) {
    // A copy inside the theme folder lets the later sections name the picture by file name alone.
    CopyFileW((testing_support::TestProgramFolder() + L"\\testdata\\tile_shape.bmp").c_str(),
              theme.File(L"face.bmp").c_str(), FALSE);
    {
        Settings("texture=" + std::string("..\\") + "nothing-here.bmp\r\n");
        // Each section loads a library of its own, and the braces unload it before the next
        // section's settings are read.
        MonitorLibrary library;
        library.initPlug(nullptr);
        EXPECT_EQ(SizeOf(library.getForm()).cx, 64);
        library.freePlug();
        EXPECT_EQ(Stored(L"texture"), L"") << "a missing texture is cleared";
    }
    {
        std::wstring logo = testing_support::TestProgramFolder() + L"\\testdata\\logo.bmp";
        // Each wide character is cut to a single byte, which holds only while the path is plain
        // ASCII.
        Settings("texture=" + std::string(logo.begin(), logo.end()) + "\r\n");
        MonitorLibrary library;
        library.initPlug(nullptr);
        EXPECT_EQ(SizeOf(library.getControl()).cx, 64);
        // The picture is 64 by 48, so the height alone shows that the element took its size from
        // the texture.
        EXPECT_EQ(SizeOf(library.getControl()).cy, 48);
        EXPECT_EQ(SizeOf(library.getForm()).cy, 48);
        library.freePlug();
        EXPECT_EQ(Stored(L"texture"), logo);
    }
    {
        // A theme names its picture by its place in the theme folder; the key colour cuts the
        // element to the opaque block (5,5 to 30,20) of the 40 x 30 picture.
        Settings("texture=face.bmp\r\ntrans=1\r\nstart=0\r\n");
        MonitorLibrary library;
        library.initPlug(nullptr);
        HWND form = library.getForm();
        EXPECT_EQ(SizeOf(form).cx, 40);
        // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
        // returns ERROR when the window has no region at all.
        ui::UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(form, shape.get()), ERROR);
        RECT box{};
        GetRgnBox(shape.get(), &box);
        EXPECT_EQ(box.left, 5);
        EXPECT_EQ(box.top, 5);
        // The right and bottom of a region's box lie one past the last pixel, so the block ending
        // at 30 and 20 gives 31 and 21.
        EXPECT_EQ(box.right, 31);
        EXPECT_EQ(box.bottom, 21);
        library.freePlug();
        // The short name is stored as it was given and not turned into a full path, so the theme
        // folder can be moved.
        EXPECT_EQ(Stored(L"texture"), L"face.bmp");
        EXPECT_EQ(Stored(L"trans"), L"1");
    }
    {
        // Dropped files: a bitmap becomes the texture, anything else is ignored; "Clear Texture"
        // takes it away and with it the shape.
        Settings("texture=face.bmp\r\ntrans=1\r\n");
        MonitorLibrary library;
        library.initPlug(nullptr);
        HWND form = library.getForm(), control = library.getControl();
        // The text file is dropped while a texture is in use, so the unchanged width of 40 shows
        // that it neither replaced nor cleared the picture.
        Drop(control, theme.Write(L"notes.txt", "text"));
        EXPECT_EQ(SizeOf(form).cx, 40);
        const std::wstring logo = testing_support::TestProgramFolder() + L"\\testdata\\logo.bmp";
        Drop(control, logo);
        EXPECT_EQ(SizeOf(form).cx, 64);
        EXPECT_EQ(SizeOf(form).cy, 48);
        Choose(control, 3);
        ui::UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(form, shape.get()), ERROR);
        RECT box{};
        GetRgnBox(shape.get(), &box);
        // A region is still set, but its box reaches the full width instead of ending at 31.
        EXPECT_EQ(box.right, 64) << "no shape without a texture";
        library.freePlug();
        EXPECT_EQ(Stored(L"texture"), L"");
        // The transparency was on in the section, so clearing the texture has switched it off in
        // the settings as well.
        EXPECT_EQ(Stored(L"trans"), L"0");
    }
}

TEST_F(RescpuPlugin, MenuCommandsStopStartAndReloadTheSettings) {
    Settings("start=2\r\nmemstartcolor=0,0,255\r\nmemendcolor=0,0,255\r\n");
    Readings(L"memory=50");
    MonitorLibrary library;
    library.initPlug(nullptr);
    HWND form = library.getForm(), control = library.getControl();
    ASSERT_TRUE(form);
    ShowAt(form, 300, 200);
    // Counts one colour in row 18, which crosses the memory bar; with a plain colour that is the
    // bar's level.
    auto barColumns = [&](COLORREF colour) {
        ui::DibBitmap pixels = ScreenPixels(form);
        return CountInRow(pixels, 18, colour);
    };
    const int half = rescpu::BarLevel(rescpu::MonitorSettings{}.memoryArea, false, 50);
    EXPECT_TRUE(PumpUntil([&] { return barColumns(RGB(0, 0, 255)) == half; }, std::chrono::seconds(30)));
    Choose(control, 1);
    // Checked without pumping messages: stopping changes the hint within the command, while
    // starting again needs a tick before there are figures.
    EXPECT_EQ(HintOf(form, control), L"INACTIVE");
    Choose(control, 1);
    EXPECT_TRUE(PumpUntil([&] { return HintOf(form, control).rfind(L"INFORMATIONS", 0) == 0; },
                          std::chrono::seconds(30)));

    // Reload Settings applies new colours at once; transparency is not read again.
    Settings("start=2\r\nmemstartcolor=255,0,0\r\nmemendcolor=255,0,0\r\ntrans=1\r\n");
    // The file has to be rewritten before this command, which reads the section again at once.
    Choose(control, 999);
    EXPECT_TRUE(PumpUntil([&] { return barColumns(RGB(255, 0, 0)) == half; }, std::chrono::seconds(30)));
    // These choices come after the reload, which would otherwise put the view and the percentages
    // back to what the file says.
    Choose(control, 12); // the swap bar joins the view
    Choose(control, 2);  // percentages on
    library.freePlug();
    // The file said 1 when it was reloaded, but the monitor kept the value it started with and
    // wrote that.
    EXPECT_EQ(Stored(L"trans"), L"0");
    // The memory bar's 2 and the swap bar's 4 together.
    EXPECT_EQ(Stored(L"start"), L"6");
    EXPECT_EQ(Stored(L"percent"), L"1");
}

// The menu the right button opens, read while it is open and then closed without a choice.
struct OpenMenu {
    // Captions and checks run in parallel, one of each for every entry; separators are kept as
    // empty captions, so positions match the menu's.
    std::vector<std::wstring> captions;
    std::vector<bool> checked;
    std::wstring viewSubmenu;
};
// A timer callback gets no pointer of its own, so the test leaves the place for the result here
// while the timer runs.
OpenMenu* openMenu = nullptr;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    // #32768 is the window class the system uses for menus. If the menu is not open yet, the
    // callback returns and the timer tries again.
    HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (!menuWindow)
        return;
    // The timer is stopped before the menu is read, so the entries are collected only once.
    KillTimer(nullptr, timer);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t caption[64] = {};
        GetMenuStringW(menu, i, caption, 64, MF_BYPOSITION);
        openMenu->captions.push_back(caption);
        openMenu->checked.push_back((GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) != 0);
        if (HMENU submenu = GetSubMenu(menu, i))
            for (int j = 0; j < GetMenuItemCount(submenu); ++j) {
                // The names are joined with a bar after each, so a separator shows as two bars in
                // a row.
                GetMenuStringW(submenu, j, caption, 64, MF_BYPOSITION);
                openMenu->viewSubmenu += std::wstring(caption) + L"|";
            }
    }
    // This runs inside the menu's own message loop on the same thread. Closing the menu here lets
    // the call that opened it return without a choice.
    EndMenu();
}

TEST_F(RescpuPlugin, RightButtonOpensTheMonitorMenuWithItsChecks) {
    Settings("fast=1\r\npercent=1\r\n");
    MonitorLibrary library;
    library.initPlug(nullptr);
    HWND form = library.getForm(), control = library.getControl();
    ShowAt(form, 300, 200);
    OpenMenu seen;
    // Set before the timer is started, as the callback writes through it.
    openMenu = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadOpenMenu);
    // This call does not return until the menu is closed, so only the timer, served by the menu's
    // message loop, can read and close it.
    SendMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    // Needed when no menu opened, as the callback then never stopped its timer; it goes before the
    // pointer is cleared.
    KillTimer(nullptr, timer);
    openMenu = nullptr;
    const std::vector<std::wstring> captions = {
        L"Stop Monitor", L"Fast Speed",  L"", L"Defrag Memory", L"", L"View",
        L"Show Percent", L"Transparent", L"", L"Clear Texture", L"", L"Reload Settings"};
    EXPECT_EQ(seen.captions, captions);
    // The checks are read by position below, so their number has to be right first.
    ASSERT_EQ(seen.checked.size(), captions.size());
    EXPECT_TRUE(seen.checked[1]);
    EXPECT_TRUE(seen.checked[6]);
    EXPECT_FALSE(seen.checked[7]);
    // The submenu has six entries: the two bars after GRAPH are its separator, and "More ..."
    // stands for a deeper submenu that is not read here.
    EXPECT_EQ(seen.viewSubmenu, L"CPU|MEM|SWAP|GRAPH||More ...|");
    // A chosen command would have been posted before the menu call returned.
    EXPECT_TRUE(testing_support::PumpPosted());
    library.freePlug();
    EXPECT_EQ(Stored(L"fast"), L"1") << "closing the menu chose nothing";
}

TEST_F(RescpuPlugin, PercentagesArePrintedOnTheBars) {
    // The processor and memory bars; the percentages are off until the settings are read again.
    const std::string settings = "start=3\r\nfast=1\r\npercentcolor=0,255,0\r\nmemstartcolor=0,0,160\r\n"
                                 "memendcolor=0,0,160\r\ncpustartcolor=160,0,0\r\ncpuendcolor=160,0,0\r\n"
                                 "memh=14\r\nfntname=Tahoma\r\nfntsize=8\r\n";
    Settings(settings + "percent=0\r\n");
    Readings(L"cpu=25 memory=50");
    MonitorLibrary library;
    library.initPlug(nullptr);
    HWND form = library.getForm(), control = library.getControl();
    ASSERT_TRUE(form);
    ShowAt(form, 300, 200);
    rescpu::MonitorSettings geometry;
    // Has to match memh=14 in the section above; the other places are the defaults.
    geometry.memoryArea.h = 14;
    const rescpu::Area cpuArea = geometry.cpuArea, memoryArea = geometry.memoryArea;
    // A quarter of 60 columns is 15.
    const std::string cpuBar = BarPicture(cpuArea, rescpu::BarLevel(cpuArea, false, 25));
    const std::string memoryBar = BarPicture(memoryArea, rescpu::BarLevel(memoryArea, false, 50));
    // Keeps the last frame without text, which then serves both as the ground for the printed copy
    // and as the picture expected when the percentages are off.
    ui::DibBitmap bare;
    const bool barsShown = PumpUntil(
        [&] {
            bare = ScreenPixels(form);
            return Picture(bare, cpuArea, RGB(160, 0, 0)) == cpuBar &&
                   Picture(bare, memoryArea, RGB(0, 0, 160)) == memoryBar;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(barsShown) << "both bars at their readings, without text";

    // The same face with the texts drawn by the test, in the font the settings name (whichever the
    // system gives for it), centred in each bar's area.
    ui::DibBitmap printed(bare.Width(), bare.Height());
    BitBlt(printed.Dc(), 0, 0, bare.Width(), bare.Height(), bare.Dc(), 0, 0, SRCCOPY);
    LOGFONTW description{};
    {
        ui::WindowDc screen(nullptr);
        // A negative height asks for the size of the characters without the extra line space. At
        // 96 dots per inch, 8 points are 8 * 96 / 72 = 10.67, rounded to 11.
        description.lfHeight = -MulDiv(8, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    }
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(description.lfFaceName, L"Tahoma");
    ui::UniqueFont font(CreateFontIndirectW(&description));
    ASSERT_TRUE(font);
    {
        // Declared after the font, in a scope of its own, so the font is out of the device context
        // before it is deleted.
        ui::SelectedObject selected(printed.Dc(), font.get());
        // Without this each text would be drawn on a filled box that covers the bar's colours.
        SetBkMode(printed.Dc(), TRANSPARENT);
        SetTextColor(printed.Dc(), RGB(0, 255, 0));
        for (const auto& [area, text] : {std::pair{cpuArea, L"25%"}, std::pair{memoryArea, L"50%"}}) {
            RECT box{area.x, area.y, area.x + area.w, area.y + area.h};
            DrawTextW(printed.Dc(), text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // GDI may hold drawing calls back in a batch. The pixels are read straight from memory next,
    // so the batch has to be finished first.
    GdiFlush();
    // If the texts changed nothing, the printed and bare pictures would be the same and the waits
    // below would prove nothing.
    ASSERT_GE(DifferingPixels(printed, bare), 6) << "the texts show";

    int differing = -1;
    // Waits until every pixel matches. The last count is kept outside, so a timeout can report how
    // far apart the two pictures were.
    auto showing = [&](ui::DibBitmap& expected) {
        return PumpUntil(
            [&] {
                ui::DibBitmap pixels = ScreenPixels(form);
                differing = DifferingPixels(pixels, expected);
                return differing == 0;
            },
            std::chrono::seconds(30));
    };
    Settings(settings + "percent=1\r\n");
    // fillPlug makes the running monitor read its section again, so the new percent value takes
    // effect without a reload of the library.
    library.fillPlug();
    EXPECT_TRUE(showing(printed)) << "the setting prints them; pixels apart: " << differing;
    Choose(control, 2);
    EXPECT_TRUE(showing(bare)) << "the menu takes them away; pixels apart: " << differing;
    Choose(control, 2);
    EXPECT_TRUE(showing(printed)) << "and brings them back; pixels apart: " << differing;
    library.freePlug();
}

TEST_F(RescpuPlugin, DefragMemoryTakesBlocksAndGivesThemBackWhenChosenAgainOrUnloaded) {
    Settings("start=2\r\n");
    // Taken before the library is loaded; all limits below are measured from it. The 16 MB of
    // slack allow for other memory the process takes meanwhile.
    const std::uint64_t before = CommittedBytes();
    const std::uint64_t megabyte = 1 << 20;
    {
        MonitorLibrary library;
        library.initPlug(nullptr);
        HWND form = library.getForm(), control = library.getControl();
        ShowAt(form, 300, 200);
        Choose(control, 15);
        // The blocks are taken while messages are pumped, a few at a time, so the figure has to be
        // waited for. More than 32 MB cannot be mistaken for the slack.
        EXPECT_TRUE(
            PumpUntil([&] { return CommittedBytes() > before + 32 * megabyte; }, std::chrono::seconds(20)));
        EXPECT_EQ(HintOf(form, control).rfind(L"Defrag ", 0), 0u);
        Choose(control, 15); // a second choice cancels the run
        // Read with no pumping in between, so the blocks must be given back within the command
        // itself.
        EXPECT_LT(CommittedBytes(), before + 16 * megabyte);
        // The next sample tick, which a run holds back.
        EXPECT_TRUE(PumpUntil([&] { return HintOf(form, control).rfind(L"INFORMATIONS", 0) == 0; },
                              std::chrono::seconds(30)));
        EXPECT_LT(CommittedBytes(), before + 16 * megabyte) << "nothing more is taken";

        // A run left to itself ends and gives everything back.
        Choose(control, 15);
        EXPECT_TRUE(
            PumpUntil([&] { return CommittedBytes() > before + 32 * megabyte; }, std::chrono::seconds(20)));
        // The longer wait covers a complete run over all its blocks, which may take far more than
        // the first 32 MB.
        EXPECT_TRUE(
            PumpUntil([&] { return CommittedBytes() < before + 16 * megabyte; }, std::chrono::seconds(60)));

        // Unloading during a run.
        Choose(control, 15);
        EXPECT_TRUE(
            PumpUntil([&] { return CommittedBytes() > before + 32 * megabyte; }, std::chrono::seconds(20)));
        // Called with blocks still held, so this has to end the run as well as remove the windows.
        library.freePlug();
    }
    // Pumped after the library is gone: a timer or message left over from the run would be
    // delivered here, to code that is no longer loaded.
    EXPECT_TRUE(testing_support::PumpPosted());
    EXPECT_LT(CommittedBytes(), before + 16 * megabyte);
}

TEST_F(RescpuPlugin, FiftyLoadsLeaveNoWindowsNorGdiObjectsBehind) {
    // All three bars, the graph and the printed percentages, so that every kind of drawing takes
    // part in the count.
    Settings("start=15\r\npercent=1\r\n");
    // One whole life of the library. An ASSERT inside it leaves only this function, so a failed
    // cycle does not end the test.
    auto cycle = [] {
        MonitorLibrary library;
        ASSERT_TRUE(library.Complete());
        library.initPlug(nullptr);
        ASSERT_TRUE(library.getForm());
        ShowAt(library.getForm(), 100, 100);
        // Paints at once, so the drawing objects are really created in each cycle and not skipped
        // by a quick unload.
        UpdateWindow(library.getForm());
        EXPECT_TRUE(testing_support::PumpPosted());
        library.freePlug();
    };
    cycle(); // the first load brings the system's own lasting things (common controls, fonts)
    EXPECT_TRUE(testing_support::PumpPosted());
    // Counted after one full cycle and with no messages waiting, so both counts start from a
    // settled state.
    const unsigned gdi = testing_support::GdiObjects(), user = testing_support::UserObjects();
    for (int i = 0; i < 50; ++i)
        cycle();
    EXPECT_TRUE(testing_support::PumpPosted());
    // The counts must be equal, with no allowance: one object lost on each load would show here as
    // 50.
    EXPECT_EQ(testing_support::GdiObjects(), gdi);
    EXPECT_EQ(testing_support::UserObjects(), user);
}

} // namespace
