/*
 * Reads TASKBAR.INI into a TaskbarSettings and writes it back, and keeps the TaskIco.ini list that
 * ties a program's file name to an icon. Loading starts from the screen's defaults and overwrites
 * them key by key, in an order that matters where one value's default or limit rests on another.
 * Saving copies the textures into the theme folder before it writes the file, because the file
 * holds only their names. The icon lookup and the icon rewrite share the line helpers at the top,
 * so both split a line and compare its key alike. No state is kept between calls.
 */
#include "taskbar/TaskbarSettings.h"

#include "base/FileBytes.h"
#include "base/IniFile.h"
#include "base/IniValues.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "base/ThemeFolderFiles.h"

#include <cstdlib>
#include <vector>

namespace taskbar {

namespace {

// Without an extension, because the name serves both for TASKBAR.INI and, through CopyPerWidth,
// for the copy named after the screen width, such as TASKBAR.1920.
constexpr wchar_t TaskbarFileName[] = L"TASKBAR";
constexpr wchar_t IconFileName[] = L"TaskIco.ini";
// The icon assignments are a short list; a larger file is not ours and is left alone.
constexpr std::uint64_t MaxIconFileBytes = 4 * 1024 * 1024;

std::wstring Number(std::wstring_view literal, int value) {
    return std::wstring(literal) + std::to_wstring(value);
}

std::wstring Colour(std::wstring_view literal, COLORREF value) {
    return std::wstring(literal) + base::ColourText(value);
}

// Both ends of a stretchable section: an end at or before the start moves just past it, unless
// one of them is 0 or the two differ in sign (-1 means automatic).
void RepairSection(int& x1, int& x2) {
    // The product is positive only when both ends are non-zero and of the same sign: 10 and 5 give
    // 50, so the end becomes 11, while 10 and -1 stay as they are. It is widened first because two
    // large pixel values could overflow an int.
    if (x1 >= x2 && static_cast<long long>(x1) * x2 > 0)
        x2 = x1 + 1;
}

// The text before the first ">" of an assignment line, trimmed; none without a ">".
std::optional<std::wstring> AssignmentKey(const std::wstring& line) {
    // Only the first mark splits the line: "notepad.exe > pad.ico" gives "notepad.exe".
    const size_t mark = line.find(L'>');
    if (mark == std::wstring::npos)
        return std::nullopt;
    return base::Trim(std::wstring_view(line).substr(0, mark));
}

bool IsCommentOrEmpty(const std::wstring& line) {
    // The emptiness test must come first, as front() needs at least one character. A "#" counts
    // only in the first column; after leading spaces the line is treated as an assignment.
    return base::Trim(line).empty() || line.front() == L'#';
}

std::wstring ProgramKey(const std::wstring& programPath) {
    // C:\Tools\Notepad.EXE becomes "notepad.exe", so programs of the same name in different
    // folders share one assignment. Keys in the file are compared as they stand and must be
    // lower-case to match.
    return base::ToLower(base::FileNameOf(programPath));
}

// The lines of TaskIco.ini; none when it cannot be read whole.
std::optional<std::vector<std::wstring>> ReadIconFile(const std::wstring& path) {
    // None differs from an empty list of lines: the lookup takes none as no assignment, while
    // AssignTaskIcon refuses to write so that it cannot lose lines it did not see.
    const auto bytes = base::ReadFileBytes(path, MaxIconFileBytes);
    if (!bytes)
        return std::nullopt;
    return base::SplitLines(
        base::DecodeFileText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
}

} // namespace

std::wstring TaskbarFile(const std::wstring& themeFolder) {
    return themeFolder + L"\\" + TaskbarFileName + L".INI";
}

TaskbarSettings DefaultTaskbarSettings(SIZE screen) {
    TaskbarSettings s;
    s.taskstop = screen.cx;
    // With the default icosize of 2 and a screen 1080 high this gives 1080 - 32 - 46 = 1002.
    s.OfY = screen.cy - s.icosize * 16 - 46;
    return s;
}

// When a colour throws, the caller of this form gets no settings at all; the form that fills a
// reference keeps what was read up to there.
TaskbarSettings LitTaskbarConfig(const std::wstring& themeFolder, SIZE screen) {
    TaskbarSettings settings;
    LitTaskbarConfig(themeFolder, screen, settings);
    return settings;
}

void LitTaskbarConfig(const std::wstring& themeFolder, SIZE screen, TaskbarSettings& s) {
    // Every field gets its default before the first read, so an exception halfway leaves no field
    // with a value from an earlier theme.
    s = DefaultTaskbarSettings(screen);
    const std::wstring path = TaskbarFile(themeFolder);
    if (!base::FileExists(path))
        return;
    base::IniReadBatch batch;
    auto text = [&](std::wstring_view key) { return base::ReadIniValue(path, L"", key); };
    auto file = [&](std::wstring_view key) { return base::ReadIniValue(path, L"", key, themeFolder); };
    // A name whose file is missing counts as no texture, so the settings do not carry a path that
    // leads nowhere.
    auto existing = [&](std::wstring_view key) {
        std::wstring value = file(key);
        return base::FileExists(value) ? value : std::wstring();
    };

    s.grouptask = base::IniBool(text(L"grouptask"));
    s.transp = base::IniBool(text(L"transp"));
    s.border = base::IniBool(text(L"border"));
    s.caption = base::IniBool(text(L"caption"));
    s.shadow = base::IniBool(text(L"shadow"));
    s.outline = base::IniBool(text(L"outline"));
    s.shval = base::IniPixels(text(L"shval"), s.shval);
    const bool size2text = base::IniBool(text(L"size2text"));
    s.vertical = base::IniBool(text(L"vertical"));
    s.Texture = file(L"Texture");
    // Sizing to the texture needs a texture, so the flag is held back until Texture is known and
    // stays off when that is empty.
    s.size2text = size2text && !s.Texture.empty();
    s.HoverText = existing(L"HoverText");
    s.ActiveText = existing(L"ActiveText");
    s.SysText = existing(L"SysText");
    s.task_x1 = base::IniPixels(text(L"task_x1"), s.task_x1);
    s.task_x2 = base::IniPixels(text(L"task_x2"), s.task_x2);
    RepairSection(s.task_x1, s.task_x2);
    s.tray_x1 = base::IniPixels(text(L"tray_x1"), s.tray_x1);
    s.tray_x2 = base::IniPixels(text(L"tray_x2"), s.tray_x2);
    RepairSection(s.tray_x1, s.tray_x2);
    s.shtray = base::IniBool(text(L"shtray"));
    s.tray_iconY = base::IniPixels(text(L"tray_iconY"), s.tray_iconY);
    s.OutColor = base::IniColour(text(L"OutColor"), s.OutColor);
    s.Color = base::IniColour(text(L"Color"), s.Color);
    s.icosize = base::IniPixels(text(L"icosize"), s.icosize);

    // The defaults already in the settings are passed in as fallbacks for missing keys. The
    // results are copied only after the whole font is read, so an exception in between leaves all
    // the Fnt fields at their defaults.
    base::FontKeys fontDefaults;
    fontDefaults.name = s.FntName;
    fontDefaults.size = s.FntSize;
    fontDefaults.colour = s.FntCol;
    fontDefaults.hoverColour = s.FntColH;
    const base::FontKeys font = base::ReadFontKeys(path, L"", L"FntColH", fontDefaults);
    s.FntName = font.name;
    s.FntSize = font.size;
    s.FntCol = font.colour;
    s.FntColH = font.hoverColour;
    s.FntBold = font.bold;
    s.FntItal = font.italic;

    s.OfX = base::IniPixels(text(L"OfX"), s.OfX);
    // MaxTaskW is raised to its minimum of 20 before it limits taskstop, which must leave room for
    // two tiles of that width: with MaxTaskW 120, a TaskStop of 200 becomes 240.
    s.taskstop = base::IniPixels(text(L"TaskStop"), screen.cx);
    s.MaxTaskW = base::IniPixels(text(L"MaxTaskW"), s.MaxTaskW);
    if (s.MaxTaskW < 20)
        s.MaxTaskW = 20;
    if (s.taskstop < 2 * s.MaxTaskW)
        s.taskstop = 2 * s.MaxTaskW;
    s.MaxTextW = base::IniPixels(text(L"MaxTextW"), s.MaxTextW);
    // The fallback uses the icosize just read, not the default one, so icosize has to be read
    // earlier. On a screen 1080 high, icosize 3 gives 1080 - 48 - 46 = 986.
    s.OfY = base::IniPixels(text(L"OfY"), screen.cy - s.icosize * 16 - 46);
    s.ico_ofx = base::IniPixels(text(L"ico_ofx"), s.ico_ofx);
    s.ico_ofy = base::IniPixels(text(L"ico_ofy"), s.ico_ofy);
    s.cap_ofy = base::IniPixels(text(L"cap_ofy"), s.cap_ofy);
    s.tray = base::IniBool(text(L"tray"));
    s.trayx = base::IniPixels(text(L"trayx"), s.trayx);
    s.trayy = base::IniPixels(text(L"trayy"), s.trayy);
    s.traytrans = base::IniBool(text(L"traytrans"));
    s.XPSel = base::IniPixels(text(L"XPSel"), s.XPSel);
    s.XPOff = base::IniPixels(text(L"XPOff"), s.XPOff);
    // The file's sense is the reverse of the field's: 0 or a missing key turns blending on, any
    // other number turns it off.
    s.blend = base::IniInt(text(L"blend"), 0) == 0;
    s.space = base::IniByte(text(L"space"), s.space);
}

base::SettingsFile FormatTaskbarConfig(const TaskbarSettings& s, POINT trayWindow) {
    // The literals go into the file as they stand, uneven spaces and capitals included, and the
    // calls set the order of its lines. Tidying them changes the bytes written.
    base::SettingsFile file(L"TaskBar Config File");
    file.Line();
    file.Line(base::FlagLine(L"grouptask =", s.grouptask));
    file.Line(base::FlagLine(L"transp =", s.transp));
    file.Line(base::FlagLine(L"Border =", s.border));
    file.Line(base::FlagLine(L"Caption =", s.caption));
    file.Line(base::FlagLine(L"shadow =", s.shadow));
    file.Line(base::FlagLine(L"outline =", s.outline));
    file.Line(Number(L"shVal = ", s.shval));
    file.Line(base::FlagLine(L"size2text = ", s.size2text));
    file.Line(base::FlagLine(L"vertical = ", s.vertical));
    // Only the name is kept and the folder is lost, so a texture is found again on loading only if
    // it lies in the theme folder.
    file.Line(L"Texture = " + base::FileNameOf(s.Texture));
    file.Line(L"HoverText = " + base::FileNameOf(s.HoverText));
    file.Line(L"ActiveText = " + base::FileNameOf(s.ActiveText));
    file.Line(L"SysText = " + base::FileNameOf(s.SysText));
    file.Line(Number(L"task_x1 =", s.task_x1));
    file.Line(Number(L"task_x2 =", s.task_x2));
    file.Line(Number(L"tray_x1 =", s.tray_x1));
    file.Line(Number(L"tray_x2 =", s.tray_x2));
    file.Line(base::FlagLine(L"shtray =", s.shtray));
    file.Line(Number(L"tray_iconY =", s.tray_iconY));
    file.Line(Colour(L"outcolor = ", s.OutColor));
    file.Line(Colour(L"color = ", s.Color));
    file.Line(Number(L"icosize = ", s.icosize));
    file.Line(L"FntName =" + s.FntName);
    file.Line(Number(L"FntSize =", s.FntSize));
    file.Line(Colour(L"FntCol= ", s.FntCol));
    file.Line(Colour(L"FntColH= ", s.FntColH));
    file.Line(base::FlagLine(L"FntBold = ", s.FntBold));
    file.Line(base::FlagLine(L"FntItal = ", s.FntItal));
    file.Line(Number(L"OfX = ", s.OfX));
    file.Line(Number(L"TaskStop = ", s.taskstop));
    file.Line(Number(L"MaxTaskW =", s.MaxTaskW));
    file.Line(Number(L"MaxTextW =", s.MaxTextW));
    file.Line(Number(L"OfY = ", s.OfY));
    file.Line(Number(L"ico_OfX = ", s.ico_ofx));
    file.Line(Number(L"ico_OfY = ", s.ico_ofy));
    file.Line(Number(L"cap_OfY =", s.cap_ofy));
    file.Line(base::FlagLine(L"tray = ", s.tray));
    // The tray window sits at (-trayx, trayy); either may lie off the screen's top left.
    file.Line(Number(L"trayx = ", -trayWindow.x));
    file.Line(Number(L"trayy = ", trayWindow.y));
    file.Line(base::FlagLine(L"TrayTrans =", s.traytrans));
    file.Line(Number(L"XPSel =", s.XPSel));
    file.Line(Number(L"XPOff =", s.XPOff));
    // Written in the reversed sense that LitTaskbarConfig expects.
    file.Line(s.blend ? L"blend = 0" : L"blend = 1");
    file.Line(Number(L"space = ", s.space));
    return file;
}

bool SavTaskbarConfig(const std::wstring& themeFolder, const TaskbarSettings& settings, POINT trayWindow,
                      int screenWidth) {
    if (!base::FolderExists(themeFolder))
        return false;
    // The textures are copied before the file that names them is written, so the new file does not
    // refer to names still absent from the folder.
    for (const std::wstring* texture :
         {&settings.Texture, &settings.HoverText, &settings.ActiveText, &settings.SysText})
        base::CopyIntoThemeFolder(*texture, themeFolder);
    bool written = true;
    try {
        FormatTaskbarConfig(settings, trayWindow).Save(TaskbarFile(themeFolder));
    } catch (const base::SettingsWriteError&) {
        written = false;
    }
    // Comes after the save, so that the per-width copy takes the values just written.
    base::CopyPerWidth(themeFolder, TaskbarFileName, screenWidth);
    return written;
}

std::optional<std::wstring> AssignedTaskIcon(const std::wstring& themeFolder,
                                             const std::wstring& programPath) {
    const std::wstring path = themeFolder + L"\\" + IconFileName;
    if (!base::FileExists(path))
        return std::nullopt;
    const auto lines = ReadIconFile(path);
    if (!lines)
        return std::nullopt;
    const std::wstring name = ProgramKey(programPath);
    for (const std::wstring& line : *lines) {
        if (IsCommentOrEmpty(line))
            continue;
        // A line without ">" has no key and never equals a name, so it is passed over. The first
        // line that matches decides; later ones for the same program are not looked at.
        if (AssignmentKey(line) != name)
            continue;
        const std::wstring icon = base::Trim(std::wstring_view(line).substr(line.find(L'>') + 1));
        // A separator or a colon marks a full path, returned as written; a bare "pad.ico" is
        // placed in the theme folder. Whether the icon exists is not checked here.
        if (icon.find_first_of(L"\\/:") != std::wstring::npos)
            return icon;
        return themeFolder + L"\\" + icon;
    }
    return std::nullopt;
}

// The new contents are built in memory and saved in one go at the end. True means that the save
// worked, not that an entry was made: a dialog box adds and replaces nothing and still gets true.
bool AssignTaskIcon(const std::wstring& themeFolder, const std::wstring& iconPath,
                    const std::wstring& windowClass, const std::wstring& programPath) {
    // Only an icon file is a program's icon: never what the tile shows otherwise (the window's
    // own icon, marked "icobyhandle", or a file dropped that is not an icon).
    if (base::LowerExtensionOf(iconPath) != L".ico")
        return false;
    const std::wstring path = themeFolder + L"\\" + IconFileName;
    const std::wstring name = ProgramKey(programPath);
    const std::wstring iconName = base::FileNameOf(iconPath);
    // The bare name is used whenever the theme folder has a file of that name, wherever iconPath
    // points. Otherwise the full path is recorded, as in "notepad.exe > D:\Icons\pad.ico".
    const std::wstring entry =
        name + L" > " + (base::FileExists(themeFolder + L"\\" + iconName) ? iconName : iconPath);
    const bool dialog = windowClass == L"#32770";
    // The class alone is not enough, so the program's name is tested too. Such a window may change
    // an existing line but not add one.
    const bool explorerFolder = windowClass == L"CabinetWClass" && name == L"explorer.exe";
    const bool qualifies = !dialog && !explorerFolder;

    base::SettingsFile file;
    if (!base::FileExists(path)) {
        if (qualifies) {
            file = base::SettingsFile(L"TILESCAPE Taskbar Icon Assignment");
            file.Line();
            file.Line(entry);
        }
    } else {
        // The file is rewritten whole from what was read, so a file that cannot be read whole is
        // left as it is.
        const auto lines = ReadIconFile(path);
        if (!lines)
            return false;
        bool replaced = false;
        for (const std::wstring& line : *lines) {
            if (IsCommentOrEmpty(line)) {
                file.Line(line);
                continue;
            }
            const std::optional<std::wstring> key = AssignmentKey(line);
            // A line that is neither comment, blank nor assignment is not carried over into the
            // new file.
            if (!key)
                continue;
            // Tests only for a dialog box, not qualifies, which is what lets an Explorer folder
            // replace its line. If the program has several lines, each becomes the new entry.
            if (*key == name && !dialog) {
                file.Line(entry);
                replaced = true;
            } else {
                file.Line(line);
            }
        }
        if (!replaced && qualifies)
            file.Line(entry);
    }
    try {
        file.Save(path);
        return true;
    } catch (const base::SettingsWriteError&) {
        return false;
    }
}

} // namespace taskbar
