// Reading and writing the monitor's settings section.
#include "plugins/rescpu/MonitorSettings.h"

#include "base/IniValues.h"

namespace rescpu {

namespace {

// One stored colour. Exactly one of the two member pointers is set: either a plain colour or a
// gradient, for which the flag picks the start or the end.
struct ColourKey {
    const wchar_t* readKey;
    const wchar_t* writeKey;
    COLORREF MonitorSettings::*colour;
    Gradient MonitorSettings::*gradient;
    bool start;
};

// Returns a reference into the given settings, so one table serves both reading and writing.
COLORREF& ColourOf(MonitorSettings& settings, const ColourKey& key) {
    if (key.colour)
        return settings.*key.colour;
    Gradient& gradient = settings.*key.gradient;
    return key.start ? gradient.start : gradient.end;
}

// A colour added here is read and written without further code, as both functions walk this table.
// The read and write spellings of a key differ only in letter case.
const ColourKey colourKeys[] = {
    {L"cpustartcolor", L"CPUStartColor", nullptr, &MonitorSettings::cpu, true},
    {L"cpuendcolor", L"CPUEndColor", nullptr, &MonitorSettings::cpu, false},
    {L"memstartcolor", L"MEMStartColor", nullptr, &MonitorSettings::memory, true},
    {L"memendcolor", L"MEMEndColor", nullptr, &MonitorSettings::memory, false},
    {L"swpstartcolor", L"SWPStartColor", nullptr, &MonitorSettings::swap, true},
    {L"swpendcolor", L"SWPEndColor", nullptr, &MonitorSettings::swap, false},
    {L"grafstartcolor", L"GRAFStartColor", nullptr, &MonitorSettings::graph, true},
    {L"grafendcolor", L"GRAFEndColor", nullptr, &MonitorSettings::graph, false},
    {L"percentcolor", L"PercentColor", &MonitorSettings::percentColour, nullptr, false},
};

// One rectangle with its keys. The vertical key and the flag's member pointer are either both set
// or both null; the code tests the key before it uses the flag.
struct AreaKeys {
    const wchar_t* x;
    const wchar_t* y;
    const wchar_t* w;
    const wchar_t* h;
    const wchar_t* vertical; // null for the graph
    Area MonitorSettings::*area;
    bool MonitorSettings::*verticalFlag;
    Area defaults;
};

// The default rectangles repeat the start values in MonitorSettings, so a change to one belongs in
// the other too.
const AreaKeys areaKeys[] = {
    {L"cpuX",
     L"cpuY",
     L"cpuW",
     L"cpuH",
     L"vertCPU",
     &MonitorSettings::cpuArea,
     &MonitorSettings::verticalCpu,
     {2, 4, 60, 7}},
    {L"memX",
     L"memY",
     L"memW",
     L"memH",
     L"vertMEM",
     &MonitorSettings::memoryArea,
     &MonitorSettings::verticalMemory,
     {2, 15, 60, 7}},
    {L"swpX",
     L"swpY",
     L"swpW",
     L"swpH",
     L"vertSWP",
     &MonitorSettings::swapArea,
     &MonitorSettings::verticalSwap,
     {2, 25, 60, 7}},
    {L"grfX", L"grfY", L"grfW", L"grfH", nullptr, &MonitorSettings::graphArea, nullptr, {2, 35, 61, 28}},
};

} // namespace

void ReadSettings(const ReadSetting& read, MonitorSettings& settings) {
    for (const ColourKey& key : colourKeys) {
        // The reference points into the settings, so the colour now in force is also what
        // IniColour gets as its second argument.
        COLORREF& colour = ColourOf(settings, key);
        // The try block sits inside the loop so that one bad colour does not keep the remaining
        // keys from being read. The assignment happens after a successful conversion, so a failed
        // one changes nothing.
        try {
            colour = base::IniColour(read(key.readKey), colour);
        } catch (const base::ConversionError&) {
        }
    }
    settings.percent = base::IniBool(read(L"percent"));
    settings.emptyGraph = base::IniBool(read(L"unfilledGRAF"));
    settings.fast = base::IniBool(read(L"fast"));
    settings.fontName = read(L"fntname");
    // The size handed over here is 6, while a newly made MonitorSettings holds 5.
    settings.fontSize = base::IniInt(read(L"fntsize"), 6);
    settings.texture = read(L"texture");
    // The view passed along is memory bar plus graph, 2 | 8 = 10, not the full set of 15 that a
    // new MonitorSettings starts with.
    settings.view = base::IniInt(read(L"start"), ViewMemoryBar | ViewGraph);
    for (const AreaKeys& keys : areaKeys) {
        Area& area = settings.*keys.area;
        area.x = base::IniInt(read(keys.x), keys.defaults.x);
        area.y = base::IniInt(read(keys.y), keys.defaults.y);
        area.w = base::IniInt(read(keys.w), keys.defaults.w);
        area.h = base::IniInt(read(keys.h), keys.defaults.h);
        // The graph has no vertical key, and its null flag pointer must not be followed.
        if (keys.vertical)
            settings.*keys.verticalFlag = base::IniBool(read(keys.vertical));
    }
}

void WriteSettings(const WriteSetting& write, const MonitorSettings& settings) {
    // ColourOf needs settings it could change, so the colours are read from a copy and the
    // caller's object stays const.
    MonitorSettings copy = settings;
    for (const ColourKey& key : colourKeys)
        write(key.writeKey, base::ColourText(ColourOf(copy, key)));
    write(L"percent", base::BoolText(settings.percent));
    write(L"unfilledGRAF", base::BoolText(settings.emptyGraph));
    write(L"fast", base::BoolText(settings.fast));
    write(L"fntname", settings.fontName);
    write(L"fntsize", std::to_wstring(settings.fontSize));
    write(L"texture", settings.texture);
    write(L"start", std::to_wstring(settings.view));
    for (const AreaKeys& keys : areaKeys) {
        const Area& area = settings.*keys.area;
        write(keys.x, std::to_wstring(area.x));
        write(keys.y, std::to_wstring(area.y));
        write(keys.w, std::to_wstring(area.w));
        write(keys.h, std::to_wstring(area.h));
        if (keys.vertical)
            write(keys.vertical, base::BoolText(settings.*keys.verticalFlag));
    }
    // Written with the rest but not taken in by ReadSettings; ReadTransparency is its counterpart.
    write(L"trans", base::BoolText(settings.transparent));
}

// Kept apart from ReadSettings so that reloading the settings does not bring back the stored
// transparency over the one in force.
bool ReadTransparency(const ReadSetting& read) {
    return base::IniBool(read(L"trans"));
}

} // namespace rescpu
