#include "app/MainWindow.h"

#include "Composants/LayeredWindow.h"
#include "app/HandOver.h"
#include "app/MenuImages.h"
#include "base/IniFile.h"
#include "base/IniValues.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "desktop/ApplicationWindow.h"
#include "desktop/DesktopWindows.h"
#include "desktop/IconLoading.h"
#include "desktop/MessageBoxes.h"
#include "desktop/ShellFileOperation.h"
#include "desktop/ShellLaunch.h"
#include "desktop/ShellLink.h"
#include "desktop/ThemeFileType.h"
#include "themes/ArchiveNames.h"
#include "menus/MenuSys.h"
#include "themes/ThemeArchive.h"
#include "themes/ThemeFolderSteps.h"
#include "tiles/DocumentTypes.h"
#include "tiles/ThemeFiles.h"
#include "ui/StatusWindow.h"

#include <cstdlib>
#include <functional>
#include <vector>
#include <ctime>

namespace app {

using namespace base;
using namespace desktop;

namespace {

constexpr wchar_t ThemeFileExtension[] = L".tlx";
constexpr wchar_t ThemeFileTypeName[] = L"Tilescape.ThemeFile";
constexpr wchar_t ThemeFileDescription[] = L"Tilescape Theme File";

constexpr int HotkeyTray = 0;
constexpr int HotkeyDesktopIcons = 1;
constexpr int HotkeyBlink = 2;

ui::FormOptions MainFormOptions() {
    ui::FormOptions options;
    options.className = base::MainWindowClass;
    options.caption = MainWindowCaption;
    options.borderless = true;
    options.toolWindow = true;
    options.bounds = RECT{0, 0, 64, 64};
    return options;
}

} // namespace

std::wstring DefaultThemesFolder() {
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
        session_.SkipSaveOnExit = true;
        throw StartAborted{};
    }

    session_.ExitInProgress = false;
    DisplayChangeBusy = false;
    HWND iconView = FindDesktopIconView();
    IconsHiddenAtStart = iconView && !IsWindowVisible(iconView);
    HWND taskbar = FindSystemTaskbar();
    TaskbarHiddenAtStart = taskbar && !IsWindowVisible(taskbar);
    session_.ThemeDebugMode = false;
    session_.SkipSaveOnExit = false;
    StartWorkArea = GetWorkArea();
    StartWallpaper = GetWallpaper();
    if (ToLower(FileNameOf(StartWallpaper.path)) == L"empty")
        StartWallpaper.path.clear();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    LayeredWindows = composants::LayeredWindowsAvailable();

    desk_ = std::make_unique<tiles::TileDesk>(static_cast<tiles::DeskHost&>(*this), session_);
    ImgLst = CreateMenuImages();

    RegisterHotKey(Handle(), HotkeyBlink, MOD_WIN, 0x48);
    DragAcceptFiles(Handle(), TRUE);
}

TTILESCAPE::~TTILESCAPE() = default;

void TTILESCAPE::ShowMainMenu(POINT at) {
    MainMenuState state;
    state.onTop = !session_.settings.notontop;
    state.themeDebug = session_.ThemeDebugMode;
    MnuLM =
        BuildMainMenu(ImgLst.get(), state, [this](MainMenuCommand command) { OnMainMenuCommand(command); });
    MnuLM->Popup(Handle(), at.x, at.y);
}

void TTILESCAPE::OnMainMenuCommand(MainMenuCommand command) {
    switch (command) {
    case MainMenuCommand::OnTop:
        MnuOnTopClick();
        break;
    case MainMenuCommand::Help:
        ShellOpen(ProgramFolder() + L"tlxhelp.chm", L"", L"");
        break;
    case MainMenuCommand::ThemeDebug:
        OnDebugModeClick();
        break;
    case MainMenuCommand::Quit:
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        break;
    case MainMenuCommand::Configuration:
    case MainMenuCommand::MenuEditor:
    case MainMenuCommand::ThemeManager:
    case MainMenuCommand::None:
        break;
    }
}

void TTILESCAPE::StackOnTop() {
    if (!session_.settings.notontop)
        SetWindowOrder(Handle(), 1);
}

bool TTILESCAPE::FirstShow() {
    if (!LitConfig()) {
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return false;
    }
    LitApps();
    SetGrp(true);
    StackOnTop();
    Show(false);
    if (session_.settings.usearea)
        SetWorkArea(RECT{session_.settings.l_area, session_.settings.t_area, session_.settings.r_area,
                         session_.settings.b_area});
    else
        SetWorkArea(StartWorkArea);
    // Any argument is taken for a theme archive, whatever its extension.
    if (!argument_.empty())
        InstallAndLoad(argument_);
    return true;
}

void TTILESCAPE::InstallAndLoad(const std::wstring& archive) {
    std::wstring theme = themes::InstallThemeArchive(archive, session_.ThemesFolder);
    LoadTheme(theme, true);
}

void TTILESCAPE::LitDefault() {
    desk_->Defaults() = tiles::ReadTileDefaults(session_.ThemeFolder + L"\\TQDEF.INI");
    // The theme's own adjust-to-texture choice is the one that counts.
    session_.settings.size2text = desk_->Defaults().adjtext;
}

void TTILESCAPE::SavDefault() {
    tiles::SaveTileDefaults(session_.ThemeFolder, desk_->Defaults());
}

void TTILESCAPE::LitApps() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    themes::ApplyThemeWallpaper(session_.ThemeFolder, width, session_.settings.usewp, StartWallpaper);
    themes::InstallThemeFonts(session_.ThemeFolder);
    ui::StatusWindow::Show(L"Loading Theme ...");
    tiles::TileListFile list;
    try {
        const std::wstring documentTypes = tiles::DocumentTypesPath();
        auto getExt = [&](int code, std::wstring& extension) {
            tiles::GetExt(documentTypes, code, extension);
        };
        tiles::ReadTileList(session_.ThemeFolder + L"\\TQAPPS.INI", width, height, desk_->Defaults(), getExt,
                            list);
    } catch (const ConversionError& error) {
        // The tiles read before the bad value come up; the user learns why the others did not.
        ui::StatusWindow::Close();
        ShowError(error.Message());
    }
    desk_->Load(list);
    ui::StatusWindow::Close();
}

void TTILESCAPE::SaveApps() {
    if (!FolderExists(session_.ThemeFolder))
        return;
    const tiles::TileListFile list = desk_->Capture();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    tiles::SaveTileList(session_.ThemeFolder, list, width, GetSystemMetrics(SM_CYSCREEN),
                        desk_->Defaults().shval);
    // The plug-in list: its head, and a section per loaded plug-in once plug-ins exist.
    SettingsFile modules(L" TILESCAPE Modules List");
    modules.Line();
    modules.Save(session_.ThemeFolder + L"\\TQPLUG.INI");
    tiles::CopyPerWidth(session_.ThemeFolder, L"TQPLUG", width);
}

void TTILESCAPE::SaveAppsReporting() {
    try {
        SaveApps();
    } catch (const SettingsWriteError& error) {
        ShowError(DecodeFileText(error.what()));
    }
}

void TTILESCAPE::RemoveAllTiles() {
    desk_->RemoveAllTiles();
}

void TTILESCAPE::GetIniResolution() {
    themes::ApplyPerWidthCopies(session_.ThemeFolder, GetSystemMetrics(SM_CXSCREEN));
}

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
        if (name[0] == L'>') {
            name.erase(0, 1);
            restore = true;
            themes::RestoreThemeBackups(session_.ThemesFolder + name);
        }
        session_.ThemeFolder = session_.ThemesFolder + name;
        SetEnvironmentVariableW(L"TLXSCPATH", session_.ThemeFolder.c_str());
        session_.CurrentSkin = name;
        session_.settings.current_skin = name;
    }
    if (!restore)
        GetIniResolution();
    try {
        LitDefault();
    } catch (const ConversionError& error) {
        ShowError(error.Message());
    }
    LitApps();
    SetGrp(false);
    StackOnTop();
}

bool TTILESCAPE::LitConfig() {
    const std::wstring path = GlobalSettingsPath();
    std::wstring skin = ReadCurrentSkin(path);
    session_.CurrentSkin = skin;
    session_.ThemesFolder = DefaultThemesFolder();
    if (skin.empty() || !FolderExists(session_.ThemesFolder + skin)) {
        ShowError(L"Invalid Path in Tilescape.ini \n\rLine : current_skin = " + skin);
        return false;
    }
    session_.ThemeFolder = session_.ThemesFolder + skin;
    GetIniResolution();
    SetEnvironmentVariableW(L"TLXSCPATH", session_.ThemeFolder.c_str());

    session_.settings.current_skin = skin;
    bool malformed = false;
    try {
        IniReadBatch batch;
        ReadGlobalOptions(path, session_.settings, StartWorkArea, LayeredWindows);
    } catch (const ConversionError& error) {
        ShowError(error.Message());
        malformed = true;
    }
    session_.settingsRead = true;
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
    SetDesktopIconsHidden(session_.settings.hidedesk);
    return true;
}

void TTILESCAPE::RegisterSettingHotkeys() {
    if (wchar_t key = HotkeyKeyOf(session_.settings.hotkey))
        RegisterHotKey(Handle(), HotkeyTray, MOD_CONTROL, key);
    if (wchar_t key = HotkeyKeyOf(session_.settings.deskhk))
        RegisterHotKey(Handle(), HotkeyDesktopIcons, MOD_CONTROL, key);
}

void TTILESCAPE::UnregisterSettingHotkeys() {
    if (!session_.settings.hotkey.empty())
        UnregisterHotKey(Handle(), HotkeyTray);
    if (!session_.settings.deskhk.empty())
        UnregisterHotKey(Handle(), HotkeyDesktopIcons);
}

void TTILESCAPE::SavConfig() {
    if (!session_.settingsRead)
        return;
    SaveGlobalSettings(GlobalSettingsPath(), session_.settings, session_.ThemeFolder);
}

void TTILESCAPE::SaveBeforeQuit() {
    SavConfig();
    SaveApps();
    SavDefault();
    SetWallpaper(StartWallpaper.path, StartWallpaper.tiled);
    SetWorkArea(StartWorkArea);
}

void TTILESCAPE::MnuOnTopClick() {
    session_.settings.notontop = !session_.settings.notontop;
    desk_->ApplyOnTop();
}

void TTILESCAPE::OnDebugModeClick() {
    if (!session_.ThemeDebugMode && AskWarning(L"Enter in Debug Mode ?") != IDYES)
        return;
    session_.ThemeDebugMode = !session_.ThemeDebugMode;
    desk_->DebugModeChanged();
}

void TTILESCAPE::RestoreDesktop() {
    SetWallpaper(StartWallpaper.path, StartWallpaper.tiled);
    SetWorkArea(StartWorkArea);
}

void TTILESCAPE::OnDropFiles(HDROP drop) {
    std::vector<std::wstring> paths;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(std::move(path));
    }
    DragFinish(drop);
    // Other kinds of files become tiles once the tile menu exists.
    for (const std::wstring& path : paths) {
        switch (themes::ClassifyDroppedFile(path)) {
        case themes::DroppedArchive::Zip:
            InstallAndLoad(path);
            break;
        case themes::DroppedArchive::Tlx: {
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
    MoveFileExW(received.c_str(), installName.c_str(), 0);
    InstallAndLoad(installName);
    MoveFileExW(installName.c_str(), received.c_str(), 0);
}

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
        StackOnTop();
    }
    DisplayChangeBusy = false;
}

void TTILESCAPE::OnHotkey(int id) {
    switch (id & 0xFFFF) {
    case HotkeyTray:
        // Shows or hides the task strip's tray window, which comes with the task strip.
        break;
    case HotkeyDesktopIcons:
        session_.settings.hidedesk = !session_.settings.hidedesk;
        SetDesktopIconsHidden(session_.settings.hidedesk);
        break;
    case HotkeyBlink:
        desk_->BlinkMainTile();
        break;
    default:
        break;
    }
}

void TTILESCAPE::OnDestroy() {
    if (!session_.SkipSaveOnExit) {
        if (!IconsHiddenAtStart)
            SetDesktopIconsHidden(false);
        try {
            SaveBeforeQuit();
        } catch (const SettingsWriteError& error) {
            // The program still ends, but the user learns that the settings were not kept.
            ShowError(DecodeFileText(error.what()));
        }
        RemoveAllTiles();
        int width = GetSystemMetrics(SM_CXSCREEN);
        UnregisterSettingHotkeys();
        UnregisterHotKey(Handle(), HotkeyBlink);
        if (!session_.ThemeFolder.empty())
            CopyFileW((session_.ThemeFolder + L"\\MODULES.INI").c_str(),
                      (session_.ThemeFolder + L"\\MODULES." + std::to_wstring(width)).c_str(), FALSE);
    }
    ui::StatusWindow::Close();
    PostQuitMessage(0);
}

LRESULT TTILESCAPE::OnTileNotify(WPARAM wParam, LPARAM lParam) {
    if (!desk_->OnTileNotify(wParam, lParam))
        return 1;
    SaveAppsReporting();
    return 0;
}

LRESULT TTILESCAPE::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ui::PopupMenu::HandleOwnerMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CLOSE:
        try {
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
        composants::RepaintTilesSoon();
        if (!session_.settingsRead || !session_.settings.autodet)
            break;
        if (session_.ExitInProgress) {
            // The session is ending: leave now, saving as the destruction always does.
            Destroy();
            return 0;
        }
        OnDisplayChange(wParam, lParam);
        if (DisplayChangeBusy)
            return 0;
        break;
    case WM_HOTKEY:
        OnHotkey(static_cast<int>(wParam));
        return 0;
    case WM_SETTINGCHANGE:
        // A new wallpaper is drawn over the whole desktop, shaped tiles included on some systems.
        if (wParam == SPI_SETDESKWALLPAPER)
            composants::RepaintTilesSoon();
        break;
    case base::MainCommandMessage:
        OnMainCommand(wParam);
        return 0;
    case base::TileNotifyMessage:
        return OnTileNotify(wParam, lParam);
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace app
