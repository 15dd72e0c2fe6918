#include "app/MainWindow.h"

#include "Composants/LayeredWindow.h"
#include "app/HandOver.h"
#include "app/MenuImages.h"
#include "base/IniFile.h"
#include "base/HeldFiles.h"
#include "base/IniValues.h"
#include "base/KeptCopy.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "plugins/PlugInJournal.h"
#include "desktop/ApplicationWindow.h"
#include "desktop/DesktopWindows.h"
#include "desktop/IconLoading.h"
#include "desktop/MessageBoxes.h"
#include "desktop/ShellFileOperation.h"
#include "desktop/ShellLaunch.h"
#include "desktop/ShellLink.h"
#include "desktop/ThemeFileType.h"
#include "menus/DragFromShell.h"
#include "menus/MenuCascade.h"
#include "menus/MenuEditor.h"
#include "menus/MenuSys.h"
#include "taskbar/TaskWindows.h"
#include "themes/ArchiveNames.h"
#include "themes/ThemeArchive.h"
#include "themes/ThemeFolderSteps.h"
#include "themes/ThemeManager.h"
#include "tiles/DocumentTypes.h"
#include "tiles/PlugInList.h"
#include "tiles/ThemeFiles.h"
#include "ui/Dialog.h"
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
// Beside the settings: the plug-in whose code runs (see plugins/PlugInJournal.h).
constexpr wchar_t PlugInJournalName[] = L"PlugIn.journal";
constexpr wchar_t ThemeFileTypeName[] = L"Tilescape.ThemeFile";
constexpr wchar_t ThemeFileDescription[] = L"Tilescape Theme File";

constexpr int HotkeyTray = 0;
constexpr int HotkeyDesktopIcons = 1;
constexpr int HotkeyBlink = 2;

// Runs the given step when the scope is left, however it is left.
template <class Step> class AtScopeEnd {
  public:
    explicit AtScopeEnd(Step step) : step_(std::move(step)) {}
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;
    ~AtScopeEnd() { step_(); }

  private:
    Step step_;
};

ui::FormOptions MainFormOptions() {
    ui::FormOptions options;
    options.className = base::MainWindowClass;
    options.caption = MainWindowCaption;
    options.borderless = true;
    options.toolWindow = true;
    options.bounds = RECT{0, 0, 64, 64};
    return options;
}

// The way out frees the plug-ins once the user's files are saved; a FreePlug that never returns
// must not keep the program, and the Windows taskbar it took, forever. When the watched steps are
// not over in time the Windows taskbar is given back and the process ends; the plug-in journal
// still names the plug-in, which the next start leaves out.
constexpr UINT QuitWatchdogExitCode = 2;

class QuitWatchdog {
  public:
    QuitWatchdog() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (done_)
            thread_ = CreateThread(nullptr, 0, Watch, done_, 0, nullptr);
    }
    ~QuitWatchdog() {
        if (done_)
            SetEvent(done_);
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        if (done_)
            CloseHandle(done_);
    }
    QuitWatchdog(const QuitWatchdog&) = delete;
    QuitWatchdog& operator=(const QuitWatchdog&) = delete;

  private:
    static constexpr DWORD LimitMs = 10000;
    static DWORD WINAPI Watch(void* done) {
        if (WaitForSingleObject(static_cast<HANDLE>(done), LimitMs) != WAIT_TIMEOUT)
            return 0;
        Log(L"The program was ended: a plug-in did not let it go within 10 s");
        // Giving back talks to other threads' windows: it gets a moment of its own, no more.
        HANDLE giveBack = CreateThread(
            nullptr, 0,
            [](void*) -> DWORD {
                taskbar::ReturnParkedWindowsNow();
                taskbar::GiveBackTaskbarNow();
                return 0;
            },
            nullptr, 0, nullptr);
        if (giveBack) {
            WaitForSingleObject(giveBack, 3000);
            CloseHandle(giveBack);
        }
        TerminateProcess(GetCurrentProcess(), QuitWatchdogExitCode);
        return 0;
    }

    HANDLE done_ = nullptr;
    HANDLE thread_ = nullptr;
};

} // namespace

std::wstring DefaultThemesFolder() {
    return ProgramFolder() + L"Themes\\";
}

TTILESCAPE::TTILESCAPE(std::wstring commandLineArgument, DesktopHook hook)
    : ui::Form(MainFormOptions()), argument_(std::move(commandLineArgument)), hook_(std::move(hook)) {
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
    taskbar::RecordTaskbarHiddenAtStart();
    session_.ThemeDebugMode = false;
    session_.SkipSaveOnExit = false;
    StartWorkArea = GetWorkArea();
    StartWallpaper = GetWallpaper();
    if (ToLower(FileNameOf(StartWallpaper.path)) == L"empty")
        StartWallpaper.path.clear();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    LayeredWindows = composants::LayeredWindowsAvailable();

    desk_ = std::make_unique<tiles::TileDesk>(static_cast<tiles::DeskHost&>(*this), session_);
    DesktopEvents desktopEvents;
    desktopEvents.otherWindowInFront = [this] { desk_->KeepOnTop(); };
    // The desktop drawn again behind a window that went or moved may have drawn over the tiles.
    desktopEvents.windowsChanged = [] { composants::RepaintTilesSoon(); };
    // Whatever took the desktop away, the program ends as if the user quit it: it saves while its
    // windows still exist.
    desktopEvents.desktopGone = [this] { PostMessageW(Handle(), WM_CLOSE, 0, 0); };
    desktopWatch_ = std::make_unique<DesktopWatch>(std::move(desktopEvents));
    ImgLst = CreateMenuImages();
    menus_ = std::make_unique<menus::MenuCascade>();
    plugIns_ = std::make_unique<plugins::PlugInHost>(static_cast<plugins::PlugInSite&>(*this),
                                                     ProgramFolder() + L"plugins");
    // The desktop draws over the plug-ins' windows as over the tiles.
    composants::SetWindowsRepaintedWithTiles([this] {
        std::vector<HWND> forms;
        for (const plugins::TPlugIns& plugIn : plugIns_->List())
            if (plugIn.Loaded() && plugIn.Form)
                forms.push_back(plugIn.Form);
        return forms;
    });
    // The plug-in the last run ended in is left out until the user asks for it.
    plugins::SetJournalPath(ProgramFolder() + PlugInJournalName);
    if (std::optional<std::wstring> note = plugins::TakeJournalNote())
        plugIns_->LeaveOut(*note);
    taskbar_ = std::make_unique<taskbar::Taskbar>(static_cast<taskbar::TaskbarHost&>(*this));
    // Explorer announces a new taskbar of its own (after it restarted) to every top-level window.
    TaskbarCreatedMessage = RegisterWindowMessageW(L"TaskbarCreated");

    RegisterHotKey(Handle(), HotkeyBlink, MOD_WIN, 0x48);
    DragAcceptFiles(Handle(), TRUE);
    try {
        ShellDnD = std::make_unique<menus::TDragFromShell>(Handle());
        ShellDnD->OnShellDragDrop = [this](const std::wstring& Filename, const std::wstring& URL) {
            ShellDnDShellDragDrop(Filename, URL);
        };
    } catch (const std::runtime_error&) {
        // Without OLE the main tile still takes files the older way (WM_DROPFILES).
    }
}

TTILESCAPE::~TTILESCAPE() {
    composants::SetWindowsRepaintedWithTiles({});
}

void TTILESCAPE::ShowMainMenu(POINT at) {
    MainMenuState state;
    state.onTop = !session_.settings.notontop;
    state.themeDebug = session_.ThemeDebugMode;
    for (const plugins::TPlugIns& plugIn : plugIns_->List())
        state.plugIns.push_back({plugins::Caption(plugIn), plugIn.Loaded()});
    for (const plugins::PlugInHost::Rejected& rejected : plugIns_->RejectedFiles())
        state.rejected.push_back(
            {rejected.fileName + L" (" + rejected.reason + L")", rejected.fileName, rejected.retry});
    MnuLM = BuildMainMenu(
        ImgLst.get(), state, [this](MainMenuCommand command) { OnMainMenuCommand(command); },
        [this](const std::wstring& caption) { MnuLoadPlug(caption); },
        [this](const std::wstring& fileName) { MnuTryPlugAgain(fileName); });
    MnuLM->SetLook(MenuLook);
    MnuLM->Popup(Handle(), at.x, at.y);
}

void TTILESCAPE::OnMainMenuCommand(MainMenuCommand command) {
    switch (command) {
    case MainMenuCommand::OnTop:
        MnuOnTopClick();
        break;
    case MainMenuCommand::Help:
        OpenHelp();
        break;
    case MainMenuCommand::ThemeDebug:
        OnDebugModeClick();
        break;
    case MainMenuCommand::Quit:
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        break;
    case MainMenuCommand::ThemeManager:
        OpenThemeManager();
        break;
    case MainMenuCommand::MenuEditor:
        OpenMenuEditor();
        break;
    case MainMenuCommand::Configuration:
        OpenConfiguration();
        break;
    case MainMenuCommand::None:
        break;
    }
}

void TTILESCAPE::OpenHelp() {
    const std::wstring help = ProgramFolder() + L"tlxhelp.chm";
    if (!base::FileExists(help)) {
        ShowError(L"The help file " + help + L" is missing: Tilescape's help cannot be shown.");
        return;
    }
    if (!ShellOpen(help, L"", L""))
        ShowError(L"The help file " + help + L" could not be opened.");
}

void TTILESCAPE::OpenThemeManager() {
    if (ui::ModalDialog::OpenCount() > 0)
        return;
    const std::wstring remembered = session_.CurrentSkin;
    const std::wstring outcome =
        themes::ShowThemeManager(Handle(), {session_.ThemesFolder, session_.CurrentSkin,
                                            ProgramFolder() + L"Template", ProgramFolder() + L"Export"});
    if (outcome == themes::ThemeManagerCancelled) {
        session_.CurrentSkin = remembered;
        return;
    }
    LoadTheme(outcome, false);
}

void TTILESCAPE::OpenMenuEditor() {
    // The menus read their file again whenever one opens: nothing else to apply.
    if (ui::ModalDialog::OpenCount() == 0)
        menus::ShowMenuEditor(Handle(), session_.ThemeFolder);
}

std::wstring TTILESCAPE::EditMenuContent(HWND owner, const std::wstring& contentList) {
    return menus::EditTileMenuContent(owner, session_.ThemeFolder, contentList);
}

void TTILESCAPE::StackOnTop() {
    if (!session_.settings.notontop)
        SetWindowOrder(Handle(), 1);
}

bool TTILESCAPE::FirstShow() {
    BeginThemeWork();
    AtScopeEnd workDone([this] { EndThemeWork(); });
    FillPlugMnu();
    if (!LitConfig()) {
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return false;
    }
    LitTaskbarConfig();
    LitApps();
    SetGrp(true);
    if (session_.settings.taskbar)
        StartTaskbar();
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
    BeginThemeWork();
    AtScopeEnd workDone([this] { EndThemeWork(); });
    const std::wstring theme = themes::ThemeNameForArchive(archive);
    std::wstring keptFolder;
    bool savedCurrent = false;
    if (!theme.empty() && !MakeRoomForTheme(theme, archive, keptFolder, savedCurrent))
        return;
    // An archive that could not be installed leaves nothing new to load: the theme in use stays,
    // and a theme moved aside for it goes back.
    std::optional<std::wstring> installed = themes::InstallThemeArchive(archive, session_.ThemesFolder);
    if (!installed) {
        if (!keptFolder.empty()) {
            const std::wstring folder = session_.ThemesFolder + theme;
            RemoveDirectoryW(folder.c_str());
            MoveFileExW(keptFolder.c_str(), folder.c_str(), 0);
        }
        return;
    }
    LoadTheme(*installed, true, !savedCurrent);
}

bool TTILESCAPE::MakeRoomForTheme(const std::wstring& theme, const std::wstring& archive,
                                  std::wstring& keptFolder, bool& savedCurrent) {
    const std::wstring folder = session_.ThemesFolder + theme;
    if (!FolderExists(folder))
        return true;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring kept = themes::ReplacedThemeFolderName(theme, now);
    if (AskWarning(L"The theme \"" + theme + L"\" is installed already.\n\rReplace it with the theme of\n\r" +
                   archive + L" ?\n\r\n\rIts present files are kept in the theme folder \"" + kept +
                   L"\".") != IDYES)
        return false;
    if (EqualsIgnoreCase(theme, session_.CurrentSkin)) {
        // The theme in use goes aside as it is now: saved first, and not saved again over the files
        // the archive brings.
        try {
            SavConfig();
            SaveApps();
            SavDefault();
        } catch (const SettingsWriteError& error) {
            ShowError(DecodeFileText(error.what()));
            return false;
        }
        savedCurrent = true;
    }
    keptFolder = session_.ThemesFolder + kept;
    if (!MoveFileExW(folder.c_str(), keptFolder.c_str(), 0)) {
        Log(L"The theme folder " + folder + L" could not be moved to " + keptFolder + L" (error " +
            std::to_wstring(GetLastError()) + L")");
        ShowError(L"The theme \"" + theme +
                  L"\" could not be replaced: its folder is in use.\n\rNothing was installed.");
        return false;
    }
    return true;
}

void TTILESCAPE::LitDefault() {
    // Until the file has been read to its end, what the defaults hold (built-in values after the
    // last good key) is not the theme's and is never written over it.
    DefaultsRead = false;
    const std::wstring path = session_.ThemeFolder + L"\\TQDEF.INI";
    if (WaitUntilReadable(path) == FileReadability::Unreadable) {
        // Held by another program: the built-in defaults for this run, and the file stays.
        desk_->Defaults() = tiles::TileDefaults{};
        ShowError(UnreadableFileMessage(path));
        session_.settings.size2text = desk_->Defaults().adjtext;
        return;
    }
    tiles::ReadTileDefaults(path, desk_->Defaults());
    DefaultsRead = true;
    // The theme's own adjust-to-texture choice is the one that counts.
    session_.settings.size2text = desk_->Defaults().adjtext;
}

void TTILESCAPE::SavDefault() {
    if (!DefaultsRead)
        return;
    tiles::SaveTileDefaults(session_.ThemeFolder, desk_->Defaults());
}

void TTILESCAPE::LitApps() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    switch (
        themes::ApplyThemeWallpaper(session_.ThemeFolder, width, session_.settings.usewp, StartWallpaper)) {
    case themes::WallpaperChange::ThemePicture:
        WallpaperChanged = true;
        break;
    case themes::WallpaperChange::BackToStart:
        WallpaperChanged = false;
        break;
    case themes::WallpaperChange::None:
        break;
    }
    themes::InstallThemeFonts(session_.ThemeFolder);
    ui::StatusWindow::Show(L"Loading Theme ...");
    TileListWritable = true;
    const std::wstring tileListPath = session_.ThemeFolder + L"\\TQAPPS.INI";
    tiles::TileListFile list;
    if (WaitUntilReadable(tileListPath) == FileReadability::Unreadable) {
        // Held by another program: no tiles this run rather than a save over the user's tiles.
        TileListWritable = false;
        ui::StatusWindow::Close();
        ShowError(UnreadableFileMessage(tileListPath));
    } else {
        try {
            const std::wstring documentTypes = tiles::DocumentTypesPath();
            auto getExt = [&](int code, std::wstring& extension) {
                tiles::GetExt(documentTypes, code, extension);
            };
            tiles::ReadTileList(tileListPath, width, height, desk_->Defaults(), getExt, list);
        } catch (const ConversionError& error) {
            // The tiles read before the bad value come up; the user learns why the others did not,
            // and where the file as it was is kept, since saving writes only what was read.
            ui::StatusWindow::Close();
            const base::PartlyReadFile kept = base::KeepPartlyReadFile(tileListPath);
            TileListWritable = kept.kept;
            ShowError(error.Message() + kept.note);
        }
    }
    desk_->Load(list);
    ui::StatusWindow::Close();
    RestorePlugIns();
}

void TTILESCAPE::SaveApps() {
    if (!FolderExists(session_.ThemeFolder))
        return;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    if (TileListWritable)
        tiles::SaveTileList(session_.ThemeFolder, desk_->Capture(), width, GetSystemMetrics(SM_CYSCREEN),
                            desk_->Defaults().shval);
    else
        Log(session_.ThemeFolder + L"\\TQAPPS.INI not saved: it could not be read whole");
    // The plug-in list: every plug-in element, where its form is now.
    if (PlugInListWritable) {
        std::vector<tiles::PlugInModule> modules;
        for (const auto& entry : desk_->Tiles().Entries()) {
            if (entry->Tile || !entry->IsPlugIn())
                continue;
            RECT form{};
            GetWindowRect(entry->PlugInForm, &form);
            modules.push_back({entry->Caption, entry->record.NumBtn, entry->record.Stick2,
                               entry->record.Stick2Dock, entry->record.Visib, POINT{form.left, form.top}});
        }
        // The plug-ins left out this run keep their entries as they were read.
        for (const tiles::PlugInModule& kept : LeftOutModules)
            if (std::none_of(modules.begin(), modules.end(), [&](const tiles::PlugInModule& m) {
                    return EqualsIgnoreCase(m.name, kept.name);
                }))
                modules.push_back(kept);
        tiles::FormatPlugInList(modules).Save(session_.ThemeFolder + L"\\TQPLUG.INI");
        tiles::CopyPerWidth(session_.ThemeFolder, L"TQPLUG", width);
    }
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

void TTILESCAPE::LoadTheme(std::wstring name, bool closeMenus, bool saveFirst) {
    BeginThemeWork();
    AtScopeEnd workDone([this] { EndThemeWork(); });
    try {
        if (saveFirst) {
            SavConfig();
            SaveApps();
            SavDefault();
        }
    } catch (const SettingsWriteError& error) {
        // Loading another theme now would lose the changes of this one: it stays.
        ShowError(DecodeFileText(error.what()));
        return;
    }
    RemoveAllTiles();
    if (closeMenus)
        CloseAllMenus();
    FreeAllPlug();
    StopTaskbar();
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
    FillPlugMnu();
    try {
        LitDefault();
    } catch (const ConversionError& error) {
        ShowError(error.Message());
    }
    LitTaskbarConfig();
    LitApps();
    SetGrp(false);
    if (session_.settings.taskbar)
        StartTaskbar();
    StackOnTop();
}

bool TTILESCAPE::LitConfig() {
    const std::wstring path = GlobalSettingsPath();
    std::wstring skin = ReadCurrentSkin(path);
    session_.CurrentSkin = skin;
    session_.ThemesFolder = DefaultThemesFolder();
    if (!themes::IsThemeName(skin) || !FolderExists(session_.ThemesFolder + skin)) {
        ShowError(L"Invalid Path in Tilescape.ini \n\rLine : current_skin = " + skin);
        return false;
    }
    themes::RemoveLeftovers(session_.ThemesFolder, skin);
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
    // Bare-desktop clicks reach the main window from the hook library from now on.
    if (session_.settings.deskpopup && !hook_.Install(Handle()))
        ShowError(L"Tilescape Desktop Menu not installed !");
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
    if (session_.settings.SkinMenu)
        ApplyMenuSkin();
    else
        RemoveMenuSkin();
    return true;
}

void TTILESCAPE::ApplyMenuSkin() {
    MenuLook = ui::MenuLook::Flat;
}

void TTILESCAPE::RemoveMenuSkin() {
    MenuLook = ui::MenuLook::Plain;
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
    SavTaskbarConfig();
}

void TTILESCAPE::SaveAtTheEnd(bool mayShowBox) {
    if (session_.SkipSaveOnExit)
        return;
    // Once: the session's end and the window's destruction may both come.
    session_.SkipSaveOnExit = true;
    if (hook_.IsSet())
        hook_.Remove();
    if (!IconsHiddenAtStart)
        SetDesktopIconsHidden(false);
    try {
        SaveBeforeQuit();
    } catch (const SettingsWriteError& error) {
        // The program still ends, but the user learns that the settings were not kept (unless the
        // session is ending, when no box may hold it up).
        Log(DecodeFileText(error.what()));
        if (mayShowBox)
            ShowError(DecodeFileText(error.what()));
    }
    // Saved: from here on no plug-in may hold the program.
    QuitWatchdog watchdog;
    StopTaskbar();
    RemoveAllTiles();
    // The plug-ins write their settings into MODULES.INI as they go.
    FreeAllPlug();
    UnregisterSettingHotkeys();
    UnregisterHotKey(Handle(), HotkeyBlink);
    if (!session_.ThemeFolder.empty())
        tiles::CopyPerWidth(session_.ThemeFolder, L"MODULES", GetSystemMetrics(SM_CXSCREEN));
}

void TTILESCAPE::SaveBeforeQuit() {
    SavConfig();
    SaveApps();
    SavDefault();
    RestoreDesktop();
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
    // Only a wallpaper the program set is undone, and the user's own comes back as it was: the
    // same file, not a converted copy of it.
    if (WallpaperChanged && RestoreWallpaper(StartWallpaper))
        WallpaperChanged = false;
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
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    BeginThemeWork();
    AtScopeEnd workDone([this] { EndThemeWork(); });
    const unsigned generation = desk_->Tiles().Generation();
    for (const std::wstring& path : paths) {
        desk_->DropOnMainTile(path, L"", shift);
        // A theme was loaded: what else was dropped belonged to the theme before.
        if (desk_->Tiles().Generation() != generation)
            break;
    }
}

void TTILESCAPE::ShellDnDShellDragDrop(const std::wstring& Filename, const std::wstring& URL) {
    // The drop is answered at once; the work (a theme install with its messages, new tiles) waits
    // until the program that dragged has its drag loop behind it.
    PendingShellDrops.push_back({Filename, URL, ShellDnD && (ShellDnD->KeyState() & MK_SHIFT) != 0});
    PostMessageW(Handle(), base::ShellDropPendingMessage, 0, 0);
}

void TTILESCAPE::TakeUpShellDrops() {
    // As with hand-overs: not inside a message box nor in the middle of a theme load.
    if (ThemeWork > 0 || !IsWindowEnabled(Handle()))
        return;
    while (!PendingShellDrops.empty()) {
        ShellDrop drop = std::move(PendingShellDrops.front());
        PendingShellDrops.pop_front();
        desk_->DropOnMainTile(drop.Filename, drop.URL, drop.shift);
    }
}

void TTILESCAPE::InstallDroppedTheme(const std::wstring& path) {
    BeginThemeWork();
    AtScopeEnd workDone([this] { EndThemeWork(); });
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

void TTILESCAPE::OnCopyData(const COPYDATASTRUCT& data) {
    std::wstring received = ReadHandOverText(data);
    if (!IsThemeArchiveText(received))
        return;
    PendingHandOvers.push_back(std::move(received));
    InstallHandOvers();
}

void TTILESCAPE::InstallHandOvers() {
    // An open message box disables the main window; its closing brings us back (WM_ENABLE), as
    // does the end of the theme work under way.
    if (ThemeWork > 0 || !IsWindowEnabled(Handle()))
        return;
    BeginThemeWork();
    AtScopeEnd workDone([this] { EndThemeWork(); });
    while (!PendingHandOvers.empty()) {
        std::wstring received = std::move(PendingHandOvers.front());
        PendingHandOvers.pop_front();
        InstallHandedOver(received);
    }
}

void TTILESCAPE::InstallHandedOver(const std::wstring& received) {
    std::wstring installName = InstallNameFor(received);
    MoveFileExW(received.c_str(), installName.c_str(), 0);
    InstallAndLoad(installName);
    MoveFileExW(installName.c_str(), received.c_str(), 0);
}

void TTILESCAPE::EndThemeWork() {
    if (--ThemeWork == 0 && !PendingHandOvers.empty())
        PostMessageW(Handle(), base::HandOverPendingMessage, 0, 0);
    if (ThemeWork == 0 && !PendingShellDrops.empty())
        PostMessageW(Handle(), base::ShellDropPendingMessage, 0, 0);
}

void TTILESCAPE::OnDisplayChange(WPARAM, LPARAM) {
    if (DisplayChangeBusy)
        return;
    BeginThemeWork();
    AtScopeEnd workDone([this] { EndThemeWork(); });
    DisplayChangeBusy = true;
    if (AskWarning(L"Tilescape has detected a screen change !\rDo you want to load the matching theme ?") ==
        IDYES) {
        // The theme's layout for the new width, without saving the old one first; the work area
        // goes back to what the system had at start.
        RemoveAllTiles();
        SetWorkArea(StartWorkArea);
        CloseAllMenus();
        FreeAllPlug();
        StopTaskbar();
        GetIniResolution();
        FillPlugMnu();
        LitApps();
        LitTaskbarConfig();
        SetGrp(false);
        if (session_.settings.taskbar)
            StartTaskbar();
        StackOnTop();
    }
    DisplayChangeBusy = false;
}

void TTILESCAPE::OnHotkey(int id) {
    switch (id & 0xFFFF) {
    case HotkeyTray:
        if (session_.settings.taskbar)
            taskbar_->ToggleTray();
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
    // The window stops taking drops while it still exists to be revoked.
    ShellDnD.reset();
    PendingShellDrops.clear();
    SaveAtTheEnd(true);
    // However the program ends, no plug-in outlives the main window (a pager gives back the
    // windows it hid), the Windows taskbar comes back and no menu window outlives it.
    QuitWatchdog watchdog;
    FreeAllPlug();
    StopTaskbar();
    CloseAllMenus();
    ui::StatusWindow::Close();
    PostQuitMessage(0);
}

LRESULT TTILESCAPE::OnTileNotify(WPARAM wParam, LPARAM lParam) {
    const auto code = static_cast<base::TileNotifyCode>(static_cast<INT_PTR>(wParam));
    const bool desktopClick =
        code == base::TileNotifyCode::DesktopRightClick || code == base::TileNotifyCode::DesktopLeftClick;
    // While a settings dialog is open the desktop is not ours to answer.
    if (desktopClick && ui::ModalDialog::OpenCount() > 0)
        return 0;
    // A click on the bare desktop closes the menus before the tiles' groups close, and a right
    // click opens the desktop menu in their place; the theme debug mode takes such clicks instead.
    if (desktopClick && !session_.ThemeDebugMode)
        CloseAllMenus();
    if (code == base::TileNotifyCode::TaskTileDrop) {
        // An icon file dropped on a task tile: the taskbar records it and saves the tile list.
        taskbar_->OnTaskTileDrop(static_cast<std::intptr_t>(lParam));
        return 0;
    }
    if (!desk_->OnTileNotify(wParam, lParam)) {
        if (code == base::TileNotifyCode::DesktopRightClick)
            OpenDesktopMenu();
        return 1;
    }
    SaveAppsReporting();
    return 0;
}

menus::MenuEnvironment TTILESCAPE::MenuEnvironmentNow() const {
    menus::MenuEnvironment environment;
    environment.mainWindow = Handle();
    environment.shadowColor = desk_->Defaults().ShadowCol;
    environment.soundOpen = desk_->Theme().mnusndopen;
    environment.soundClose = desk_->Theme().mnusndclose;
    environment.alphaBlend = session_.settings.alphablend;
    environment.alphaValue = session_.settings.alphaval;
    // The window in front at the last task tick is told apart in task lists.
    environment.lastForegroundWindow = taskbar_ ? taskbar_->LastForegroundWindow() : nullptr;
    environment.taskWindows = taskbar::TaskWindows;
    return environment;
}

void TTILESCAPE::InitPopupMenu() {
    menus_->SetEnvironment(MenuEnvironmentNow());
    menus_->InitPopupMenu(session_.ThemeFolder);
}

void TTILESCAPE::CloseAllMenus() {
    // While the configuration dialog is open the menus stay; that dialog does not exist yet.
    menus_->CloseAllMenus();
}

bool TTILESCAPE::MenusVisible() const {
    return menus_->RootVisible();
}

void TTILESCAPE::OpenDesktopMenu() {
    POINT cursor{};
    GetCursorPos(&cursor);
    menus_->SetEnvironment(MenuEnvironmentNow());
    menus_->OpenRootMenu(session_.ThemeFolder,
                         std::wstring(menus::ContentListMark) + menus::ReadDeskRootMenu(session_.ThemeFolder),
                         true, menus::RootPlacement::AtPoint, RECT{cursor.x, cursor.y, cursor.x, cursor.y},
                         StartWorkArea);
}

std::wstring TTILESCAPE::OpenTileMenu(const std::wstring& contentList, const RECT& tileWindow) {
    const std::wstring list = contentList.empty() ? std::wstring(menus::DefaultContentList) : contentList;
    menus_->SetEnvironment(MenuEnvironmentNow());
    menus_->OpenRootMenu(session_.ThemeFolder, menus::ContentListMark + list, true,
                         menus::RootPlacement::BesideTile, tileWindow, StartWorkArea);
    return list;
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
        // The session may end without the window being destroyed: what a quit saves is saved now
        // (unless a log-off from the program saved it already), the Windows taskbar is given
        // back and the plug-ins are unloaded.
        if (wParam) {
            try {
                SaveAtTheEnd(false);
            } catch (const std::exception&) {
            }
            taskbar::ReturnParkedWindowsNow();
            taskbar::GiveBackTaskbarNow();
            FreeAllPlug();
            if (!session_.ThemeFolder.empty())
                tiles::CopyPerWidth(session_.ThemeFolder, L"MODULES", GetSystemMetrics(SM_CXSCREEN));
        }
        break;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COPYDATA:
        if (lParam)
            OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 0;
    case WM_ENABLE:
        // A message box closed: archives handed over meanwhile are installed from the message
        // loop, once the code that showed the box has finished.
        if (wParam && !PendingHandOvers.empty())
            PostMessageW(Handle(), base::HandOverPendingMessage, 0, 0);
        if (wParam && !PendingShellDrops.empty())
            PostMessageW(Handle(), base::ShellDropPendingMessage, 0, 0);
        break;
    case base::HandOverPendingMessage:
        InstallHandOvers();
        return 0;
    case base::ShellDropPendingMessage:
        TakeUpShellDrops();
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
        if (TaskbarCreatedMessage && message == TaskbarCreatedMessage) {
            OnTaskbarCreated();
            return 0;
        }
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace app
