/*
 * Drives the program from start to exit through one window that holds the main tile, the menu and
 * the tile list. The constructor notes the desktop's state and builds the controls; FirstShow then
 * reads the settings with LitConfig and brings up the tiles with LitApps. Later switches go
 * through LoadTheme, which saves the old theme before it drops the tiles and reads the new one.
 * HandleMessage routes the window messages, and closing ends in OnDestroy, which saves while the
 * tiles still exist. ThemeFolder is shared state: the theme's read and save methods work on
 * whatever folder it names at that moment.
 */
#include "shell/MainWindow.h"

#include "Composants/LayeredWindow.h"
#include "Composants/Skin.h"
#include "shell/HandOver.h"
#include "shell/IniFile.h"
#include "shell/IniValues.h"
#include "shell/MenuImages.h"
#include "shell/ProgramState.h"
#include "shell/Text.h"
#include "shell/ThemeFolderSteps.h"
#include "shell/ThemePaths.h"
#include "shell/desktop/ApplicationWindow.h"
#include "shell/desktop/DesktopWindows.h"
#include "shell/desktop/IconLoading.h"
#include "shell/desktop/MessageBoxes.h"
#include "shell/desktop/Paths.h"
#include "shell/desktop/ShellFileOperation.h"
#include "shell/desktop/ShellLaunch.h"
#include "shell/desktop/ShellLink.h"
#include "shell/desktop/ThemeFileType.h"
#include "themes/ArchiveNames.h"
#include "menus/MenuSys.h"
#include "themes/ThemeArchive.h"
#include "tiles/DocumentTypes.h"
#include "tiles/ThemeFiles.h"
#include "ui/StatusWindow.h"

#include <cstdlib>
#include <functional>
#include <vector>
#include <ctime>

namespace shell {

namespace {

constexpr wchar_t ThemeFileExtension[] = L".tlx";
constexpr wchar_t ThemeFileTypeName[] = L"Tilescape.ThemeFile";
constexpr wchar_t ThemeFileDescription[] = L"Tilescape Theme File";

// Ids given to RegisterHotKey; Windows hands them back in WM_HOTKEY's wParam, and unregistering
// must use the same ones.
constexpr int HotkeyTray = 0;
constexpr int HotkeyDesktopIcons = 1;
constexpr int HotkeyBlink = 2;

ui::FormOptions MainFormOptions() {
    ui::FormOptions options;
    options.className = MainWindowClass;
    options.caption = MainWindowCaption;
    options.borderless = true;
    options.toolWindow = true;
    options.bounds = RECT{0, 0, 64, 64};
    return options;
}

} // namespace

std::wstring DefaultThemesFolder() {
    // The trailing backslash matters: callers append the theme's name directly to this folder.
    return ProgramFolder() + L"Themes\\";
}

TTILESCAPE::TTILESCAPE(std::wstring commandLineArgument)
    : ui::Form(MainFormOptions()), argument_(std::move(commandLineArgument)) {
    SetApplicationWindow(Handle());
    // The tile controls reach the desktop services through these.
    composants::SetIconLoaders({LoadIconFromIconFile, LoadIconFromModule});
    composants::SetDropServices({ShellFileOperation, FindAssociatedProgram, ShellOpen});

    // The file type is registered anew at every start, so a moved program folder still opens
    // theme archives.
    const std::wstring program = ProgramPath();
    UnregisterThemeFileType(ThemeFileExtension, ThemeFileTypeName, program);
    if (!RegisterThemeFileType(ThemeFileExtension, ThemeFileTypeName, ThemeFileDescription, L"install",
                               program)) {
        ShowAdminRightsRequired();
        // Set before the throw so that an exit after a refused registration skips the saving in
        // OnDestroy; at this point no settings or tiles have been read.
        SkipSaveOnExit = true;
        throw StartAborted{};
    }

    ExitInProgress = false;
    DisplayChangeBusy = false;
    HWND iconView = FindDesktopIconView();
    // A desktop window that is not found counts as not hidden, so OnDestroy will then ask for the
    // icons to be shown.
    IconsHiddenAtStart = iconView && !IsWindowVisible(iconView);
    HWND taskbar = FindSystemTaskbar();
    TaskbarHiddenAtStart = taskbar && !IsWindowVisible(taskbar);
    ThemeDebugMode = false;
    SkipSaveOnExit = false;
    // The work area and wallpaper must be noted before FirstShow applies the theme's own, because
    // the exit puts these values back.
    StartWorkArea = GetWorkArea();
    StartWallpaper = GetWallpaper();
    // A wallpaper file named "empty", in any letter case and without extension, is taken to mean
    // no wallpaper, so the path restored at exit is blank.
    if (ToLower(FileNameOf(StartWallpaper.path)) == L"empty")
        StartWallpaper.path.clear();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    LayeredWindows = composants::LayeredWindowsAvailable();

    NBtn = std::make_unique<composants::TLumeBtn>(Handle());
    NBtn->SetCaption(L"Tilescape");
    NBtn->SetIconSize(48);
    NBtn->SetIconPos(composants::icoCenter);
    NBtn->SetBorder(false);
    NBtn->SetHover(false);
    NBtn->SetPreviewMode(true);
    NBtn->ShowHint = true;
    NBtn->Tag = -1;
    NBtn->Mouse().down = [this](ui::MouseButton button, ui::ShiftState shift, int, int) {
        NBtnMouseDown(button, shift);
    };
    NBtn->Mouse().move = [this](ui::ShiftState shift, int, int) { NBtnMouseMove(shift); };
    // The images must exist before the menu, which is given a plain pointer to them. ImgLst is
    // also declared before MnuLM, so it is destroyed after it.
    ImgLst = CreateMenuImages();
    BuildMainMenu();

    // The virtual key 0x48 is H. This hotkey does not depend on the settings, so it is registered
    // here and not in RegisterSettingHotkeys.
    RegisterHotKey(Handle(), HotkeyBlink, MOD_WIN, 0x48);
    DragAcceptFiles(Handle(), TRUE);
}

TTILESCAPE::~TTILESCAPE() = default;

// The item names are keys, not just labels: other methods look up "MnuOnTop" and "DBM" with Find
// and use the result without a null test, so renaming or dropping either item breaks them.
void TTILESCAPE::BuildMainMenu() {
    MnuLM = std::make_unique<ui::PopupMenu>(ImgLst.get());
    auto add = [this](const wchar_t* name, const wchar_t* caption, int image = -1,
                      std::function<void(ui::MenuItem&)> onClick = nullptr) -> ui::MenuItem& {
        ui::MenuItem item;
        item.name = name;
        item.caption = caption;
        item.imageIndex = image;
        item.onClick = std::move(onClick);
        return MnuLM->Add(std::move(item));
    };
    // Configuration, the menu editor, the theme manager and the plug-ins open parts of the program
    // that are not in this build yet: they stay visible but greyed.
    add(L"MnuConfig", L"Configuration", 5).enabled = false;
    add(L"N9", L"-");
    add(L"MnEdit", L"Menu Editor", 6).enabled = false;
    add(L"MnuThemes", L"Theme Manager").enabled = false;
    add(L"N8", L"-");
    ui::MenuItem& plugins = add(L"MnuPlug", L"Plugins", 7);
    plugins.enabled = false;
    plugins.submenu = std::make_shared<ui::PopupMenu>(ImgLst.get());
    add(L"N3", L"-");
    add(L"MnuOnTop", L"On Top", -1, [this](ui::MenuItem&) { MnuOnTopClick(); });
    add(L"MnuHlp", L"Help ...", 0,
        [](ui::MenuItem&) { ShellOpen(ProgramFolder() + L"tlxhelp.chm", L"", L""); });
    add(L"N2", L"-");
    add(L"DBM", L"Theme Debug", -1, [this](ui::MenuItem&) { OnDebugModeClick(); });
    add(L"N14", L"-");
    // The close is posted, not done in place, so the click handler returns before the window and
    // its menu are torn down.
    add(L"Quit", L"Quit Tilescape", -1, [this](ui::MenuItem&) { PostMessageW(Handle(), WM_CLOSE, 0, 0); });
}

// The order counts: LitConfig sets ThemeFolder and the defaults that LitApps needs, and the tiles
// must exist before SetGrp works on them. A theme archive given at start is installed last, since
// LoadTheme first saves the theme that is current.
bool TTILESCAPE::FirstShow() {
    if (!LitConfig()) {
        // Posted so that this method can still return false to its caller before the window goes
        // away.
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return false;
    }
    LitApps();
    SetGrp(true);
    if (MnuLM->Find(L"MnuOnTop")->checked)
        SetWindowOrder(Handle(), 1);
    if (settings_.usearea)
        SetWorkArea(RECT{settings_.l_area, settings_.t_area, settings_.r_area, settings_.b_area});
    else
        SetWorkArea(StartWorkArea);
    // Any argument is taken for a theme archive, whatever its extension.
    if (!argument_.empty())
        InstallAndLoad(argument_);
    return true;
}

// The archive is unpacked before LoadTheme saves and leaves the current theme. An empty name from
// the install would make LoadTheme load the current theme again.
void TTILESCAPE::InstallAndLoad(const std::wstring& archive) {
    std::wstring theme = themes::InstallThemeArchive(archive);
    LoadTheme(theme, true);
}

// Takes a snapshot: a later change to the settings, the menu check or the debug mode does not
// reach a context already made. theme_ must hold the new theme before the call, as the saved
// resolution is taken from it.
tiles::TileContext TTILESCAPE::MakeTileContext() {
    tiles::TileContext context;
    context.NoToolTips = settings_.NoToolTips;
    context.hover = settings_.hover;
    context.HoverCol = settings_.HoverCol;
    context.shadowDepth = defaults_.shval;
    context.shadowColour = defaults_.ShadowCol;
    context.onTopChecked = MnuLM->Find(L"MnuOnTop")->checked;
    context.themeDebugMode = ThemeDebugMode;
    context.fit.screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    context.fit.savedOn = SIZE{theme_.resolx, theme_.resoly};
    context.programPath = ProgramPath();
    context.associatedProgram = [](std::wstring_view file) { return FindAssociatedProgram(file); };
    context.attachHandlers = [this](composants::TLumeBtn& tile) { AttachTileHandlers(tile); };
    return context;
}

void TTILESCAPE::LitDefault() {
    // A conversion error leaves defaults_ and size2text as they were, because the throw comes
    // before either assignment.
    defaults_ = tiles::ReadTileDefaults(ThemeFolder + L"\\TQDEF.INI");
    // The theme's own adjust-to-texture choice is the one that counts.
    settings_.size2text = defaults_.adjtext;
}

void TTILESCAPE::SavDefault() {
    tiles::SaveTileDefaults(ThemeFolder, defaults_);
}

// Adds to Tiles without clearing it, so a caller that reloads must run RemoveAllTiles first.
// defaults_ must be read beforehand, as the list reader takes them.
void TTILESCAPE::LitApps() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    ApplyThemeWallpaper(ThemeFolder, width, settings_.usewp, StartWallpaper);
    InstallThemeFonts(ThemeFolder);
    ui::StatusWindow::Show(L"Loading Theme ...");
    tiles::TileListFile list;
    try {
        const std::wstring documentTypes = tiles::DocumentTypesPath();
        auto getExt = [&](int code, std::wstring& extension) {
            tiles::GetExt(documentTypes, code, extension);
        };
        // The list is filled through a reference, not returned, so the entries read before an
        // error survive the throw.
        tiles::ReadTileList(ThemeFolder + L"\\TQAPPS.INI", width, height, defaults_, getExt, list);
    } catch (const ConversionError& error) {
        // The tiles read before the bad value come up; the user learns why the others did not.
        ui::StatusWindow::Close();
        ShowError(error.Message());
    }
    // Must come before MakeTileContext, which takes the resolution the theme was saved on from
    // theme_.
    theme_ = list.theme;
    tiles::TileContext context = MakeTileContext();
    mainTileShift_ = tiles::ApplyMainTile(*NBtn, list.main, context).shift;
    for (const tiles::TileRecord& record : list.tiles)
        Tiles.AddTile(record, context);
    ui::StatusWindow::Close();
}

// Saves the tiles as they stand now, not as they were read: the main tile's position is the
// window's current screen position, and the other records come from the live list. Without an
// existing theme folder it does nothing.
void TTILESCAPE::SaveApps() {
    if (!FolderExists(ThemeFolder))
        return;
    tiles::TileListFile list;
    list.theme = theme_;
    RECT at{};
    GetWindowRect(Handle(), &at);
    list.main = tiles::CurrentMainTile(*NBtn, POINT{at.left, at.top});
    list.tiles = Tiles.CurrentRecords();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    tiles::SaveTileList(ThemeFolder, list, width, GetSystemMetrics(SM_CYSCREEN), defaults_.shval);
    // The plug-in list: its head, and a section per loaded plug-in once plug-ins exist.
    SettingsFile modules(L" TILESCAPE Modules List");
    modules.Line();
    modules.Save(ThemeFolder + L"\\TQPLUG.INI");
    tiles::CopyPerWidth(ThemeFolder, L"TQPLUG", width);
}

void TTILESCAPE::RemoveAllTiles() {
    // CurrentTile points at an entry of the list, so it is cleared before the entries go; the drag
    // state goes with it.
    CurrentTile = nullptr;
    dragging_ = false;
    Tiles.RemoveAllTiles();
}

void TTILESCAPE::GetIniResolution() {
    ApplyPerWidthCopies(ThemeFolder, GetSystemMetrics(SM_CXSCREEN));
}

// The saves must come before ThemeFolder changes, or the old tiles would be written into the new
// theme's folder. They share one try block, so a failure in the first skips the other two.
void TTILESCAPE::LoadTheme(std::wstring name, bool closeMenus) {
    (void)closeMenus; // the program's own menus are modal and closed by the time this runs
    try {
        SavConfig();
        SaveApps();
        SavDefault();
    } catch (const SettingsWriteError& error) {
        // The new theme still loads; the user learns that the old one's changes were not kept.
        ShowError(DecodeFileText(error.what()));
    }
    RemoveAllTiles();
    bool restore = false;
    if (!name.empty()) {
        // With the name ">Blue", the marker is cut off, the backups in the folder "Blue" are
        // restored and that folder is loaded.
        if (name[0] == L'>') {
            name.erase(0, 1);
            restore = true;
            RestoreThemeBackups(ThemesFolder + name);
        }
        ThemeFolder = ThemesFolder + name;
        SetEnvironmentVariableW(L"TLXSCPATH", ThemeFolder.c_str());
        CurrentSkin = name;
        settings_.current_skin = name;
    }
    // After a restore the per-width copies are left out, so the files are read as the backups left
    // them. Otherwise they must be applied before LitDefault and LitApps read the folder.
    if (!restore)
        GetIniResolution();
    try {
        LitDefault();
    } catch (const ConversionError& error) {
        // Loading goes on with the defaults of the theme before.
        ShowError(error.Message());
    }
    LitApps();
    SetGrp(false);
    if (MnuLM->Find(L"MnuOnTop")->checked)
        SetWindowOrder(Handle(), 1);
}

// Returns false only when the theme named in the settings cannot be found; malformed values are
// reported, yet the start goes on. ThemeFolder is left unset on false.
bool TTILESCAPE::LitConfig() {
    const std::wstring path = GlobalSettingsPath();
    std::wstring skin = ReadCurrentSkin(path);
    CurrentSkin = skin;
    ThemesFolder = DefaultThemesFolder();
    // The empty name needs its own test, since appending it would give the themes folder itself,
    // which can exist.
    if (skin.empty() || !FolderExists(ThemesFolder + skin)) {
        ShowError(L"Invalid Path in Tilescape.ini \n\rLine : current_skin = " + skin);
        return false;
    }
    ThemeFolder = ThemesFolder + skin;
    GetIniResolution();
    SetEnvironmentVariableW(L"TLXSCPATH", ThemeFolder.c_str());

    settings_.current_skin = skin;
    bool malformed = false;
    try {
        IniReadBatch batch;
        ReadGlobalOptions(path, settings_, StartWorkArea, LayeredWindows);
    } catch (const ConversionError& error) {
        ShowError(error.Message());
        malformed = true;
    }
    // From here on SavConfig may write the file and WM_DISPLAYCHANGE is acted on, even after a
    // malformed value.
    settingsRead_ = true;
    // The menu check is the opposite of the stored setting; SavConfig turns it back the same way.
    MnuLM->Find(L"MnuOnTop")->checked = !settings_.notontop;
    RegisterSettingHotkeys();
    // A malformed value stops the reading there: what comes after it in the file is not applied.
    if (malformed)
        return true;
    try {
        LitDefault();
    } catch (const ConversionError& error) {
        ShowError(error.Message());
        return true;
    }
    SetDesktopIconsHidden(settings_.hidedesk);
    return true;
}

void TTILESCAPE::RegisterSettingHotkeys() {
    // A zero key means the setting names no usable key, and then nothing is registered.
    if (wchar_t key = HotkeyKeyOf(settings_.hotkey))
        RegisterHotKey(Handle(), HotkeyTray, MOD_CONTROL, key);
    if (wchar_t key = HotkeyKeyOf(settings_.deskhk))
        RegisterHotKey(Handle(), HotkeyDesktopIcons, MOD_CONTROL, key);
}

void TTILESCAPE::UnregisterSettingHotkeys() {
    // Tests the text, not the key, so a text that names no key leads to an unregister call for an
    // id that was not registered; that call simply fails.
    if (!settings_.hotkey.empty())
        UnregisterHotKey(Handle(), HotkeyTray);
    if (!settings_.deskhk.empty())
        UnregisterHotKey(Handle(), HotkeyDesktopIcons);
}

void TTILESCAPE::SavConfig() {
    // Before the settings have been read, settings_ holds only initial values, and saving would
    // write them over the user's file.
    if (!settingsRead_)
        return;
    settings_.notontop = !MnuLM->Find(L"MnuOnTop")->checked;
    SaveGlobalSettings(GlobalSettingsPath(), settings_);
}

// Saves first and puts the desktop back last; a write error leaves through the exception and skips
// the steps after it.
void TTILESCAPE::SaveBeforeQuit() {
    SavConfig();
    SaveApps();
    SavDefault();
    SetWallpaper(StartWallpaper.path, StartWallpaper.tiled);
    SetWorkArea(StartWorkArea);
}

void TTILESCAPE::MnuOnTopClick() {
    ui::MenuItem* item = MnuLM->Find(L"MnuOnTop");
    // The check still shows the old state here: checked means leaving on-top, order 0, and
    // unchecked means entering it, order 1. It is flipped only at the end.
    const int order = item->checked ? 0 : 1;
    SetWindowOrder(Handle(), order);
    // Only entries with a Stick2 of 0 or more, Stick2Dock set and an open window follow the main
    // window; the others keep their order.
    for (const auto& entry : Tiles.Entries())
        if (entry->record.Stick2 >= 0 && entry->record.Stick2Dock && entry->Window())
            SetWindowOrder(entry->Window(), order);
    item->checked = !item->checked;
}

void TTILESCAPE::OnDebugModeClick() {
    ui::MenuItem* item = MnuLM->Find(L"DBM");
    // Only entering asks; leaving goes ahead at once.
    if (!item->checked && AskWarning(L"Enter in Debug Mode ?") != IDYES)
        return;
    item->checked = !item->checked;
    ThemeDebugMode = item->checked;
    composants::SetTileDebugNotifications(ThemeDebugMode);
    // A child picked in an earlier debug session must not count as the first pick of this one.
    debugSelection_ = -1;
    if (!ThemeDebugMode) {
        ui::StatusWindow::Close();
        return;
    }
    // Every tile shows, so that any of them can be picked.
    for (auto& entry : Tiles.Entries())
        if (!entry->record.Visib)
            OpenTile(*entry);
    ui::StatusWindow::Show(L"", L"Debug Mode");
}

void TTILESCAPE::RestoreDesktop() {
    SetWallpaper(StartWallpaper.path, StartWallpaper.tiled);
    SetWorkArea(StartWorkArea);
}

void TTILESCAPE::OnDropFiles(HDROP drop) {
    std::vector<std::wstring> paths;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The first call gives the length without the terminating null, so one more character is
        // reserved for it. A path of 12 characters gets a buffer of 13, and the copy's return
        // value of 12 trims the null off again.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(std::move(path));
    }
    // All paths are copied out by now, so the drop handle is freed before the installs, which may
    // take long.
    DragFinish(drop);
    // Other kinds of files become tiles once the tile menu exists.
    for (const std::wstring& path : paths) {
        switch (themes::ClassifyDroppedFile(path)) {
        case themes::DroppedArchive::Zip:
            InstallAndLoad(path);
            break;
        case themes::DroppedArchive::Tlx: {
            // The archive is installed under a .zip name and then renamed with the extension
            // spelled .TlX. The flags of 0 mean that a rename does not replace an existing file.
            std::wstring zip = themes::WithExtension(path, L".zip");
            MoveFileExW(path.c_str(), zip.c_str(), 0);
            InstallAndLoad(zip);
            MoveFileExW(zip.c_str(), themes::WithExtension(path, L".TlX").c_str(), 0);
            break;
        }
        case themes::DroppedArchive::None:
            break;
        }
    }
}

void TTILESCAPE::OnCopyData(const COPYDATASTRUCT& data) {
    std::wstring received = ReadHandOverText(data);
    if (!IsThemeArchiveText(received))
        return;
    std::wstring installName = InstallNameFor(received);
    // The archive carries the install name only while it is loaded, then gets the received name
    // back.
    MoveFileExW(received.c_str(), installName.c_str(), 0);
    InstallAndLoad(installName);
    MoveFileExW(installName.c_str(), received.c_str(), 0);
}

// Guards against itself: another screen change can arrive while the question is open, and the flag
// turns that nested call into a plain return.
void TTILESCAPE::OnDisplayChange(WPARAM, LPARAM) {
    if (DisplayChangeBusy)
        return;
    DisplayChangeBusy = true;
    if (AskWarning(L"Tilescape has detected a screen change !\rDo you want to load the matching theme ?") ==
        IDYES) {
        // The theme's layout for the new width, without saving the old one first; the work area
        // goes back to what the system had at start.
        RemoveAllTiles();
        SetWorkArea(StartWorkArea);
        GetIniResolution();
        LitApps();
        SetGrp(false);
        if (MnuLM->Find(L"MnuOnTop")->checked)
            SetWindowOrder(Handle(), 1);
    }
    DisplayChangeBusy = false;
}

// Seven rounds of two 123 ms pauses take about 1.7 seconds, during which this thread handles no
// messages. SetBlended therefore has to draw at once for the blink to be seen.
void TTILESCAPE::Blink() {
    for (int i = 0; i < 7; ++i) {
        NBtn->SetBlended(true);
        Sleep(123);
        NBtn->SetBlended(false);
        Sleep(123);
    }
}

void TTILESCAPE::OnHotkey(int id) {
    switch (id & 0xFFFF) {
    case HotkeyTray:
        // Shows or hides the task strip's tray window, which comes with the task strip.
        break;
    case HotkeyDesktopIcons:
        // The toggle changes the setting itself, so the choice is kept by the next SavConfig.
        settings_.hidedesk = !settings_.hidedesk;
        SetDesktopIconsHidden(settings_.hidedesk);
        break;
    case HotkeyBlink:
        Blink();
        break;
    default:
        break;
    }
}

void TTILESCAPE::OnDestroy() {
    if (!SkipSaveOnExit) {
        // The icons are shown again only if they were not hidden before the program started.
        if (!IconsHiddenAtStart)
            SetDesktopIconsHidden(false);
        try {
            SaveBeforeQuit();
        } catch (const SettingsWriteError& error) {
            // The program still ends, but the user learns that the settings were not kept.
            ShowError(DecodeFileText(error.what()));
        }
        // Must follow the saving, because SaveApps reads the tile records from the live list.
        RemoveAllTiles();
        int width = GetSystemMetrics(SM_CXSCREEN);
        UnregisterSettingHotkeys();
        UnregisterHotKey(Handle(), HotkeyBlink);
        if (!ThemeFolder.empty())
            CopyFileW((ThemeFolder + L"\\MODULES.INI").c_str(),
                      (ThemeFolder + L"\\MODULES." + std::to_wstring(width)).c_str(), FALSE);
    }
    ui::StatusWindow::Close();
    PostQuitMessage(0);
}

LRESULT TTILESCAPE::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The menus get the first look at each message, and one they handle goes no further.
    if (ui::PopupMenu::HandleOwnerMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CLOSE:
        try {
            // An error here is swallowed so that it cannot keep the window from closing.
            RestoreDesktop();
        } catch (const std::exception&) {
        }
        Destroy();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_ENDSESSION:
        try {
            RestoreDesktop();
        } catch (const std::exception&) {
        }
        break;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COPYDATA:
        if (lParam)
            OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 0;
    case WM_DISPLAYCHANGE:
        if (!settingsRead_ || !settings_.autodet)
            break;
        if (ExitInProgress) {
            // The session is ending: leave now, saving as the destruction always does.
            Destroy();
            return 0;
        }
        OnDisplayChange(wParam, lParam);
        // Still busy means this was the nested call and the outer one is at work, so the message
        // ends here. After a finished change the flag is false and the default handling follows.
        if (DisplayChangeBusy)
            return 0;
        break;
    case WM_HOTKEY:
        OnHotkey(static_cast<int>(wParam));
        return 0;
    case MainCommand:
        OnMainCommand(wParam);
        return 0;
    case TileNotify:
        return OnTileNotify(wParam, lParam);
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace shell
