// The resource monitor's decisions: the processor load, memory shares, the hint, the gradient bars,
// the scrolling graph, the settings section and the menu table.
#include "plugins/rescpu/MonitorMenu.h"
#include "plugins/rescpu/MonitorModel.h"
#include "plugins/rescpu/MonitorSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using namespace rescpu;

// The three parts differ, so a pixel read back with red and blue swapped would not pass for the
// face.
constexpr COLORREF Face = RGB(10, 20, 30);

// A canvas of its own pixels, filled with the face colour.
struct TestCanvas {
    // The stride is width * 4, four bytes a pixel with no padding between rows. The canvas points
    // into this object's own vector, so a copied TestCanvas would still draw into the pixels of
    // its source.
    TestCanvas(int width, int height)
        : pixels(size_t(width) * height * 4), canvas{nullptr, width, height, width * 4} {
        // The pointer is set here, once the vector has its full size; the vector must not be
        // resized afterwards, or the canvas would point at released memory.
        canvas.bits = pixels.data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.Set(x, y, Face);
    }
    std::vector<std::uint8_t> pixels;
    Canvas canvas;
};

// The load is the part of kernel plus user time that was not idle between two readings. Idle time
// is already inside kernel time, so it is subtracted once from the sum and not added to it.
TEST(RescpuLoad, ComesFromTwoReadingsOfTheSystemTimes) {
    struct Case {
        CpuTimes first, second;
        // Empty means that no figure can be given, which differs from a load of 0: the fourth case
        // has time passing but an earlier idle count of zero, and the last would divide by zero.
        std::optional<int> load;
    } cases[] = {
        // kernel time includes idle time
        {{1000, 2000, 1000}, {1750, 3000, 2000}, 63},           // idle 750 of 2000 -> 62.5 rounds up
        {{1000, 2000, 1000}, {2000, 3000, 1000}, 0},            // all idle
        {{1000, 2000, 1000}, {1000, 2500, 1500}, 100},          // no idle at all
        {{0, 2000, 1000}, {500, 3000, 2000}, std::nullopt},     // no earlier idle figure
        {{1000, 2000, 1000}, {1000, 2000, 1000}, std::nullopt}, // no time passed
    };
    for (const Case& c : cases) {
        // The meter remembers the last reading, so each case needs a fresh one.
        CpuLoadMeter meter;
        EXPECT_EQ(meter.Next(c.first), std::nullopt) << "the first reading gives no figure";
        EXPECT_EQ(meter.Next(c.second), c.load)
            << c.second.idle << " " << c.second.kernel << " " << c.second.user;
    }
    CpuLoadMeter meter;
    meter.Next({1000, 2000, 1000});
    meter.Next({1500, 3000, 1000});
    // Idle grew by 100 while kernel and user grew by 500 each, so 900 of 1000 is busy. Measured
    // from the first reading it would be 600 idle of 2000, which gives 70.
    EXPECT_EQ(meter.Next({1600, 3500, 1500}), 90) << "each figure is against the reading before it";
}

TEST(RescpuMemory, UsedShareAndHint) {
    // The arguments are the total and the free amount, and the result is the used share: (1000 -
    // 250) / 1000.
    EXPECT_EQ(UsedPercent(1000, 250), 75);
    // Two of three is 66.67, so the share is rounded to the nearest whole and not cut off.
    EXPECT_EQ(UsedPercent(3, 1), 67);
    // A total of zero gives 0 instead of a division by zero.
    EXPECT_EQ(UsedPercent(0, 0), 0);
    // More free than total would come out as -100; the result stays at 0.
    EXPECT_EQ(UsedPercent(100, 200), 0);

    Sample sample;
    // A sample with nothing measured gives the heading alone; each figure that is present adds its
    // own line after a carriage return.
    EXPECT_EQ(HintText(sample), L"INFORMATIONS :");
    sample.cpuMeasured = true;
    EXPECT_EQ(HintText(sample), L"INFORMATIONS :\rCPU LOAD : %") << "the first tick has no figure";
    sample.cpu = 42;
    // The figures are total first, then free, in kilobytes, while the hint prints free first:
    // 1049600 / 1024 = 1025 and 2097152 / 1024 = 2048.
    sample.memory = MemoryFigures{2097152, 1049600};
    // Megabytes are cut off, not rounded: the extra 1023 KB does not lift the total above 4096,
    // and 1023 KB free shows as 0MB.
    sample.swap = MemoryFigures{4096 * 1024 + 1023, 1023};
    EXPECT_EQ(HintText(sample),
              L"INFORMATIONS :\rCPU LOAD : 42%\rFREE RAM : 1025MB /2048MB\rSWAP : 0MB /4096MB");
}

TEST(RescpuSetReadings, ParsedPartByPart) {
    // Names match in either letter case, spaces separate the parts and a repeated name takes its
    // last value. A comma is no separator, so "cpu=50,memory=1" is one malformed part and gives
    // nothing. The share must lie within 0 to 100, and "0050" is refused although its number would
    // fit.
    struct Case {
        const wchar_t* text;
        // The order is cpu, memory, swap; a reading left empty was not set, which is different
        // from one set to 0.
        SetReadings readings;
    } cases[] = {
        {L"cpu=50 memory=1 swap=100", {50, 1, 100}},
        {L"memory=0", {std::nullopt, 0, std::nullopt}},
        {L"  SWAP=7   Cpu=100 ", {100, std::nullopt, 7}},
        {L"cpu=30 cpu=40", {40, std::nullopt, std::nullopt}},
        // Parts that are not a name and a share are left out; the rest still counts.
        {L"cpu=101 memory=-1 swap=5", {std::nullopt, std::nullopt, 5}},
        {L"cpu= memory=1x swap=0050 disk=3 cpu", {std::nullopt, std::nullopt, std::nullopt}},
        {L"cpu=50,memory=1", {std::nullopt, std::nullopt, std::nullopt}},
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSetReadings(c.text), c.readings) << testing::PrintToString(std::wstring(c.text));
}

// CpuTimesAt moves a set of system times forward so that a meter holding the old times computes
// exactly the wanted percentage. The checks go through the real meter, so its rounding is covered
// too.
TEST(RescpuSetReadings, GiveExactlyTheirShare) {
    const CpuTimes starts[] = {{}, {0, 500, 20}, {123456789, 987654321, 55555}};
    for (const CpuTimes& start : starts) {
        CpuLoadMeter meter;
        // The first reading is already one step past the start. The all-zero start has no idle
        // time, which the meter takes for no earlier figure, and a step at 10 % brings some in.
        CpuTimes times = CpuTimesAt(start, 10);
        EXPECT_EQ(meter.Next(times), std::nullopt) << "the first reading gives no figure";
        // Two steps at 100 in a row add no idle time at all, and the 0 after them adds nothing
        // else; both ends must still come out exactly.
        for (int percent : {0, 1, 50, 99, 100, 100, 0, 37}) {
            // Each step builds on the times before it, as the meter compares neighbouring
            // readings.
            times = CpuTimesAt(times, percent);
            EXPECT_EQ(meter.Next(times), percent) << start.idle << " " << percent;
        }
    }
    // After a reading of the machine, the next set one counts from it.
    CpuLoadMeter meter;
    meter.Next({1000, 2000, 1000});
    // The meter was fed real-looking times directly, and the set reading starts from those same
    // times; starting from any others would give a different difference.
    EXPECT_EQ(meter.Next(CpuTimesAt({1000, 2000, 1000}, 25)), 25);

    // Every whole percentage must survive the way into kilobytes and back, so the fixed total has
    // to divide finely enough for the rounding in Percent.
    for (int percent = 0; percent <= 100; ++percent) {
        const MemoryFigures figures = MemoryFiguresAt(percent);
        EXPECT_EQ(figures.Percent(), percent);
        EXPECT_EQ(figures.totalKb, SetReadingTotalKb);
    }
    Sample sample;
    sample.memory = MemoryFiguresAt(1);
    sample.swap = MemoryFiguresAt(100);
    // One per cent used of 1000 MB leaves 990 free, and 100 per cent leaves 0. There is no load
    // line because cpuMeasured was left off.
    EXPECT_EQ(HintText(sample), L"INFORMATIONS :\rFREE RAM : 990MB /1000MB\rSWAP : 0MB /1000MB");
}

TEST(RescpuBars, GradientSpansTheWholeBarAndTheLevelCutsIt) {
    // Red and blue rise while green falls, so both directions of the blend are covered. Halfway,
    // blue is 48 * 128 / 255 = 24.
    const Gradient gradient{RGB(0, 255, 0), RGB(255, 64, 48)};
    EXPECT_EQ(GradientColour(gradient, 0, 60), RGB(0, 255, 0));
    // s = 256 * 30 / 60 = 128; red 255 * 128 / 255 = 128, green 255 - 191 * 128 / 255 = 159 (95.87 -> 96)
    EXPECT_EQ(GradientColour(gradient, 30, 60), RGB(128, 159, 24));
    // A long bar's last steps would pass the end colour: they stay at it.
    EXPECT_EQ(GradientColour({RGB(0, 0, 0), RGB(255, 255, 255)}, 599, 600), RGB(255, 255, 255));

    // The level is the bar's length times the percentage, cut off: 60 * 99 / 100 gives 59, so a
    // bar is full only at 100. A vertical bar measures its height, where 7 * 50 / 100 gives 3. An
    // area without size gives 0.
    struct Case {
        Area area;
        bool vertical;
        int percent;
        int level;
    } cases[] = {
        {{2, 4, 60, 7}, false, 50, 30}, {{2, 4, 60, 7}, false, 99, 59}, {{2, 4, 60, 7}, true, 50, 3},
        {{2, 4, 60, 7}, false, 0, 0},   {{2, 4, 0, 0}, false, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarLevel(c.area, c.vertical, c.percent), c.level) << c.percent;

    TestCanvas horizontal(64, 64);
    // Half of 60 columns is a level of 30, so columns 2 to 31 and rows 4 to 10 are coloured.
    DrawBar(horizontal.canvas, {2, 4, 60, 7}, false, gradient, 50);
    EXPECT_EQ(horizontal.canvas.Get(2, 4), RGB(0, 255, 0));
    EXPECT_EQ(horizontal.canvas.Get(2, 10), RGB(0, 255, 0));
    EXPECT_EQ(horizontal.canvas.Get(2, 11), Face) << "the bar is 7 rows high";
    // Column 31 is step 29 of 60: the gradient is spread over the whole bar and not over its
    // filled part, so a column keeps its colour whatever the level is.
    EXPECT_EQ(horizontal.canvas.Get(31, 4), GradientColour(gradient, 29, 60));
    EXPECT_EQ(horizontal.canvas.Get(32, 4), Face) << "the part past the level shows the face";
    EXPECT_EQ(horizontal.canvas.Get(1, 4), Face);

    TestCanvas vertical(64, 64);
    DrawBar(vertical.canvas, {2, 10, 8, 20}, true, gradient, 50); // level 10, growing upward from row 30
    // In a vertical bar step n lies in row y + h - n, here 30 - n, so row 29 has step 1.
    EXPECT_EQ(vertical.canvas.Get(2, 29), GradientColour(gradient, 1, 20));
    EXPECT_EQ(vertical.canvas.Get(9, 21), GradientColour(gradient, 9, 20));
    EXPECT_EQ(vertical.canvas.Get(10, 21), Face) << "the bar is 8 columns wide";
    // Row 20 would be step 10, the first one past the level.
    EXPECT_EQ(vertical.canvas.Get(2, 20), Face);

    TestCanvas edge(10, 10);
    DrawBar(edge.canvas, {-5, -5, 40, 40}, false, gradient, 100); // reaches past every side
    // The bar starts five columns left of the canvas, so column 0 must show step 5: clipping skips
    // steps and does not restart the gradient.
    EXPECT_EQ(edge.canvas.Get(0, 0), GradientColour(gradient, 5, 40));
    EXPECT_EQ(edge.canvas.Get(9, 9), GradientColour(gradient, 14, 40));
    TestCanvas below(10, 10);
    DrawBar(below.canvas, {0, -20, 10, 40}, true, gradient, 100); // rows 20 down to -19
    // The bottom edge is at -20 + 40 = 20, so row 9 has step 20 - 9 = 11 and row 0 has step 20.
    EXPECT_EQ(below.canvas.Get(0, 9), GradientColour(gradient, 11, 40));
    EXPECT_EQ(below.canvas.Get(0, 0), GradientColour(gradient, 20, 40));
    // A bar two thousand million pixels long draws only what lies on the canvas.
    DrawBar(below.canvas, {3, 3, 2147483647, 2}, false, gradient, 100);
    // The right edge, 3 + 2147483647, does not fit in an int, so the clipping has to work without
    // that overflow. Column 9 is step 6 of the whole length.
    EXPECT_EQ(below.canvas.Get(9, 3), GradientColour(gradient, 6, 2147483647));
}

// A filled graph moves its pixels one column left on each Advance and draws the new load as a
// column at the right edge, coloured from the bottom by the gradient.
TEST(RescpuGraph, FilledColumnsScrollOnePixel) {
    const Gradient gradient{RGB(0, 124, 112), RGB(104, 224, 216)};
    Graph graph;
    graph.Resize(10, 10);
    graph.Advance(50, false, gradient); // h = 5: rows 10 (unseen) to 6 coloured
    for (int y = 0; y <= 5; ++y)
        EXPECT_EQ(graph.Get(9, y), KeyColour) << y;
    // Step n sits in row 10 - n, so step 0 falls just below the graph and the visible part starts
    // with step 1.
    for (int n = 1; n < 5; ++n)
        EXPECT_EQ(graph.Get(9, 10 - n), GradientColour(gradient, n, 10)) << n;
    graph.Advance(0, false, gradient);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(graph.Get(9, y), KeyColour) << "a 0 % load leaves an empty column";
        // The earlier column is now one to the left, with its colours unchanged: row 9 has step 1
        // and row 6 has step 4.
        EXPECT_EQ(graph.Get(8, y), y >= 6 ? GradientColour(gradient, 10 - y, 10) : KeyColour) << y;
    }

    TestCanvas canvas(20, 20);
    // The graph's top left corner lands at (3, 4), so each graph pixel is looked up with that
    // offset below.
    graph.DrawOnto(canvas.canvas, 3, 4);
    EXPECT_EQ(canvas.canvas.Get(3 + 8, 4 + 9), GradientColour(gradient, 1, 10));
    EXPECT_EQ(canvas.canvas.Get(3 + 9, 4 + 9), Face) << "the key colour lets the face through";

    // Pixels keep their distance from the left edge; the columns gained on the right hold the key
    // colour, and the last column does not follow the new edge.
    graph.Resize(12, 10);
    EXPECT_EQ(graph.Get(8, 9), GradientColour(gradient, 1, 10)) << "resizing keeps the pixels";
    EXPECT_EQ(graph.Get(11, 9), KeyColour);
    graph.Clear();
    EXPECT_EQ(graph.Get(8, 9), KeyColour);
    graph.Resize(100000, 3);
    // An oversized width from the settings is held at the limit, so it cannot ask for an enormous
    // bitmap.
    EXPECT_EQ(graph.Width(), MaxGraphSide);
}

// In this mode a new value is joined to the one before it by a line two columns wide, so the graph
// moves two columns on each Advance. The row of a value is the height less its share: 20 - 20 * 50
// / 100 = 10.
TEST(RescpuGraph, UnfilledGraphIsAConnectedLineMovingTwoPixels) {
    const Gradient gradient{RGB(1, 2, 3), RGB(200, 100, 50)};
    // The line has one colour, the gradient's end; the start colour is not used here.
    const COLORREF line = gradient.end;
    Graph graph;
    graph.Resize(12, 20);
    graph.Advance(50, true, gradient); // top 10, nothing before it: nothing drawn
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(graph.Get(x, y), KeyColour);
    graph.Advance(50, true, gradient); // level: (9, 10) and (10, 10)
    EXPECT_EQ(graph.Get(9, 10), line);
    EXPECT_EQ(graph.Get(10, 10), line);
    // The line is drawn in columns 9 and 10 of the 12, so the last column stays empty.
    EXPECT_EQ(graph.Get(11, 10), KeyColour);
    graph.Advance(80, true, gradient); // up from 10 to 4: k = 3
    EXPECT_EQ(graph.Get(7, 10), line) << "the older step moved two pixels left";
    EXPECT_EQ(graph.Get(8, 10), line);
    // A climb of six rows is split between the two columns: column 9 takes rows 10 to 7 and column
    // 10 rows 6 to 3. The halves touch without sharing a row.
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(graph.Get(9, 10 - i), line) << i;
        EXPECT_EQ(graph.Get(10, 10 - i - 4), line) << i;
    }
    EXPECT_EQ(graph.Get(9, 6), KeyColour);
    graph.Advance(20, true, gradient); // down from 4 to 16: k = 6
    // The same split downward for a drop of 12: column 9 takes rows 4 to 10 and column 10 rows 11
    // to 17.
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(graph.Get(9, 4 + i), line) << i;
        EXPECT_EQ(graph.Get(10, 4 + i + 7), line) << i;
    }
    EXPECT_EQ(graph.Get(10, 10), KeyColour);
}

// A settings store: keys match without regard to letter case; every key asked and written is kept.
struct Store {
    // Tests that fill this map directly must use lower-case keys, or the reader will not find
    // them.
    std::map<std::wstring, std::wstring> values; // lower-case keys
    // These keep each key exactly as it was spelt and in the order of the calls, which the map
    // cannot show.
    std::vector<std::wstring> asked, written;
    static std::wstring Lower(std::wstring text) {
        for (wchar_t& c : text)
            c = towlower(c);
        return text;
    }
    // The returned function holds a pointer to this store, so the store must outlive it. A missing
    // key gives an empty string, the same as a key with an empty value.
    ReadSetting Reader() {
        return [this](const wchar_t* key) {
            asked.push_back(key);
            auto found = values.find(Lower(key));
            return found == values.end() ? std::wstring() : found->second;
        };
    }
    // A second write of the same key replaces its value but is listed again in written, so a
    // doubled write would show.
    WriteSetting Writer() {
        return [this](const wchar_t* key, const std::wstring& value) {
            written.push_back(key);
            values[Lower(key)] = value;
        };
    }
};

TEST(RescpuSettings, EmptySectionGivesTheDefaultsOfTheSection) {
    Store store;
    MonitorSettings settings;
    // These fields start away from their defaults, so the checks can tell a setting that was left
    // alone from one that was reset.
    settings.cpu = {RGB(1, 2, 3), RGB(4, 5, 6)};
    settings.percent = true;
    settings.fontName = L"Tahoma";
    ReadSettings(store.Reader(), settings);
    EXPECT_EQ(settings.cpu, (Gradient{RGB(1, 2, 3), RGB(4, 5, 6)}))
        << "an empty colour leaves the colour as it was";
    EXPECT_FALSE(settings.percent);
    EXPECT_EQ(settings.fontName, L"") << "the font name is applied as read";
    EXPECT_EQ(settings.fontSize, 6);
    // The view and the numbers fall back to fixed defaults when their keys are empty, unlike the
    // colours, which keep what the settings held before.
    EXPECT_EQ(settings.view, ViewMemoryBar | ViewGraph);
    EXPECT_EQ(settings.memoryArea, (Area{2, 15, 60, 7}));
    EXPECT_EQ(settings.graphArea, (Area{2, 35, 61, 28}));
    EXPECT_EQ(std::count(store.asked.begin(), store.asked.end(), L"trans"), 0)
        << "only a new monitor reads it";
}

// A round trip through the store, with the spelling and order of the keys checked on the way. The
// store ignores letter case, so only its two key lists can show how a key was spelt.
TEST(RescpuSettings, KeysAreReadInOneCaseAndWrittenInAnother) {
    Store store;
    MonitorSettings settings;
    // Nearly every number here is used once within its kind, so two colours or two areas swapped
    // on the way would make the final comparison fail.
    settings.cpu = {RGB(1, 2, 3), RGB(4, 5, 6)};
    settings.memory = {RGB(7, 8, 9), RGB(10, 11, 12)};
    settings.swap = {RGB(13, 14, 15), RGB(16, 17, 18)};
    settings.graph = {RGB(19, 20, 21), RGB(22, 23, 24)};
    settings.percentColour = RGB(25, 26, 27);
    settings.percent = settings.emptyGraph = settings.fast = settings.transparent = true;
    // The memory bar is left horizontal, so mixing up its flag with either neighbour's would show.
    settings.verticalCpu = settings.verticalSwap = true;
    settings.fontName = L"Small Fonts";
    settings.fontSize = 7;
    settings.texture = L"C:\\faces\\mon.bmp";
    // 13 is 1 + 4 + 8: the memory bar's bit, 2, is the one left out.
    settings.view = 13;
    settings.cpuArea = {1, 2, 3, 4};
    settings.memoryArea = {5, 6, 7, 8};
    settings.swapArea = {9, 10, 11, 12};
    settings.graphArea = {13, 14, 15, 16};
    WriteSettings(store.Writer(), settings);

    const std::vector<std::wstring> written = {
        L"CPUStartColor", L"CPUEndColor",    L"MEMStartColor", L"MEMEndColor",  L"SWPStartColor",
        L"SWPEndColor",   L"GRAFStartColor", L"GRAFEndColor",  L"PercentColor", L"percent",
        L"unfilledGRAF",  L"fast",           L"fntname",       L"fntsize",      L"texture",
        L"start",         L"cpuX",           L"cpuY",          L"cpuW",         L"cpuH",
        L"vertCPU",       L"memX",           L"memY",          L"memW",         L"memH",
        L"vertMEM",       L"swpX",           L"swpY",          L"swpW",         L"swpH",
        L"vertSWP",       L"grfX",           L"grfY",          L"grfW",         L"grfH",
        L"trans"};
    // Comparing the whole list fixes the exact spelling and order, and that no key is missing or
    // written twice.
    EXPECT_EQ(store.written, written);
    EXPECT_EQ(store.values[L"cpustartcolor"], L"1,2,3");
    EXPECT_EQ(store.values[L"start"], L"13") << "the key start holds the view";
    EXPECT_EQ(store.values[L"trans"], L"1");

    MonitorSettings read;
    ReadSettings(store.Reader(), read);
    EXPECT_TRUE(ReadTransparency(store.Reader()));
    // ReadSettings leaves the transparency alone, so it is set by hand before the two settings are
    // compared.
    read.transparent = true;
    EXPECT_EQ(read, settings);
    // The search is exact in letter case: the colours are asked for in lower case and written in
    // mixed case, while keys such as unfilledGRAF are spelt alike both ways.
    for (const wchar_t* key :
         {L"cpustartcolor", L"percentcolor", L"unfilledGRAF", L"fntname", L"vertCPU", L"grfH"})
        EXPECT_NE(std::find(store.asked.begin(), store.asked.end(), std::wstring(key)), store.asked.end())
            << key;
}

TEST(RescpuSettings, OnlyTheExactValueOneIsOnAndAMalformedColourIsSkipped) {
    Store store;
    // On-off values are compared as whole text, so " 1" with its space is off. Colours need three
    // numbers; when one part fails, none is taken, not even the valid 12 in "12,abc,3".
    store.values = {{L"percent", L"yes"},
                    {L"fast", L"1"},
                    {L"vertmem", L" 1"},
                    {L"cpustartcolor", L"12,abc,3"},
                    {L"cpuendcolor", L"1,2,3"},
                    {L"memstartcolor", L"7"},
                    {L"percentcolor", L"300,0,-1"},
                    {L"memx", L"9"},
                    {L"cpuy", L"x"}};
    MonitorSettings settings;
    ReadSettings(store.Reader(), settings);
    EXPECT_FALSE(settings.percent);
    EXPECT_TRUE(settings.fast);
    EXPECT_FALSE(settings.verticalMemory);
    EXPECT_EQ(settings.cpu.start, RGB(0, 255, 0)) << "a malformed colour keeps the colour it had";
    EXPECT_EQ(settings.cpu.end, RGB(1, 2, 3)) << "the keys after it are still read";
    EXPECT_EQ(settings.memory.start, RGB(255, 64, 48));
    // 300 - 256 = 44, and -1 + 256 = 255: out-of-range parts wrap around and do not make the
    // colour malformed.
    EXPECT_EQ(settings.percentColour, RGB(44, 0, 255)) << "each part is taken modulo 256";
    EXPECT_EQ(settings.memoryArea.x, 9);
    EXPECT_EQ(settings.cpuArea.y, 4) << "a number that is not one gives the default";
}

TEST(RescpuMenu, ChecksFollowTheSettingsAndTogglesFlipThem) {
    MonitorSettings settings;
    settings.view = ViewMemoryBar | ViewGraph;
    settings.fast = true;
    settings.verticalSwap = true;
    // The second argument says whether the monitor is running; it only comes from outside the
    // settings and decides the caption of the first entry.
    std::vector<MenuEntry> menu = MonitorMenu(settings, true);
    // Everything below reaches into the menu by position, so a wrong size has to end the test
    // here.
    ASSERT_EQ(menu.size(), 12u);
    EXPECT_EQ(menu[0].caption, L"Stop Monitor");
    EXPECT_EQ(MonitorMenu(settings, false)[0].caption, L"Start Monitor");
    EXPECT_TRUE(menu[1].checked);
    EXPECT_EQ(menu[11].command, ReloadSettings);
    const std::vector<MenuEntry>& view = menu[5].submenu;
    ASSERT_EQ(view.size(), 6u);
    // The first four entries of the submenu are the processor, memory, swap and graph, and their
    // checks follow the bits of the view.
    EXPECT_FALSE(view[0].checked);
    EXPECT_TRUE(view[1].checked);
    EXPECT_FALSE(view[2].checked);
    EXPECT_TRUE(view[3].checked);
    EXPECT_EQ(view[5].caption, L"More ...");
    // The deeper submenu holds the three vertical flags in the same order of bars, then the
    // unfilled graph.
    EXPECT_TRUE(view[5].submenu[2].checked);
    EXPECT_EQ(view[5].submenu[3].command, UnfilledGraph);

    // Each view command flips one bit and leaves the others: from memory and graph, the processor
    // command adds its bit, while the memory command takes its own away.
    struct Case {
        int command;
        std::function<bool(const MonitorSettings&)> changed;
    } cases[] = {
        {ShowPercent, [](auto& s) { return s.percent; }},
        {ViewCpu, [](auto& s) { return s.view == (ViewMemoryBar | ViewGraph | ViewCpuBar); }},
        {ViewMemory, [](auto& s) { return s.view == ViewGraph; }},
        {ViewSwap, [](auto& s) { return s.view == (ViewMemoryBar | ViewGraph | ViewSwapBar); }},
        {ViewGraphCommand, [](auto& s) { return s.view == ViewMemoryBar; }},
        {UnfilledGraph, [](auto& s) { return s.emptyGraph; }},
        {VerticalCpu, [](auto& s) { return s.verticalCpu; }},
        {VerticalMemory, [](auto& s) { return s.verticalMemory; }},
        {VerticalSwap, [](auto& s) { return s.verticalSwap; }},
    };
    for (const Case& c : cases) {
        // Fresh settings for each command, so an earlier toggle cannot hide a later one that does
        // nothing.
        MonitorSettings toggled;
        toggled.view = ViewMemoryBar | ViewGraph;
        EXPECT_TRUE(ToggleSetting(c.command, toggled)) << c.command;
        EXPECT_TRUE(c.changed(toggled)) << c.command;
    }
    // ToggleSetting refuses these and changes nothing, so its caller must handle them. FastSpeed
    // and Transparent are among them although both are kept in the settings.
    for (int command : {StartStop, ClearTexture, Transparent, DefragMemory, FastSpeed, ReloadSettings}) {
        MonitorSettings untouched;
        EXPECT_FALSE(ToggleSetting(command, untouched)) << command;
        EXPECT_EQ(untouched, MonitorSettings());
    }
}

TEST(RescpuDefrag, BlocksFollowThePhysicalMemoryUpToOneGigabyte) {
    // The argument is in kilobytes and a block is one megabyte, so 512 * 1024 KB gives 512 blocks.
    EXPECT_EQ(DefragBlockCount(512 * 1024), 512);
    EXPECT_EQ(DefragBlockCount(24ull * 1024 * 1024), 1024);
    // Less than one whole block gives none.
    EXPECT_EQ(DefragBlockCount(1023), 0);
    EXPECT_EQ(DefragPercent(256, 512 * 1024), 50);
    // One block of three is 33.3, which is cut off.
    EXPECT_EQ(DefragPercent(1, 3 * 1024), 33);
    // 1024 blocks of 24576 are 4.17 %, so on a large machine a complete run ends at a low figure
    // and not at 100.
    EXPECT_EQ(DefragPercent(1024, 24ull * 1024 * 1024), 4) << "the share is of all the memory";
}

} // namespace
