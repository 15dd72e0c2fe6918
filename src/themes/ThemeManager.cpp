/*
 * Runs the modal dialog in which themes are browsed, edited, created, backed up, deleted,
 * photographed and exported. It does not load a theme itself: ShowThemeManager returns a string
 * that tells the caller what was chosen. The dialog is either browsing or creating, as creating_
 * says, and the Create and Apply buttons change their meaning with it. In browsing, a selection
 * change runs through ShowSelection, which sets the buttons, the text boxes and the preview.
 * Snapshots are delayed by a timer; while pending_ holds one, commands are swallowed, and its
 * callback carries on with the work that needed it.
 */
#include "themes/ThemeManager.h"

#include "themes/ArchiveNames.h"
#include "themes/PictureFile.h"
#include "themes/SnapshotDialogs.h"
#include "themes/SnapshotFiles.h"
#include "themes/ThemeExport.h"
#include "themes/ThemeFolderSteps.h"
#include "themes/ThemeSnapshot.h"
#include "themes/ThemeManagerFiles.h"
#include "themes/ThemeManagerIds.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "desktop/FileChooser.h"
#include "desktop/MessageBoxes.h"
#include "desktop/ShellFileOperation.h"
#include "desktop/Wallpaper.h"
#include "ui/Dialog.h"
#include "ui/Handles.h"
#include "ui/Hints.h"
#include "widgets/LumeComboBox.h"
#include "widgets/LumeGrpBox.h"
#include "widgets/Widgets.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace themes {

namespace {

// The prompts a new theme's boxes start with.
constexpr wchar_t kNamePrompt[] = L"Enter your theme name";
constexpr wchar_t kAuthorPrompt[] = L"Enter your name";
constexpr wchar_t kMailPrompt[] = L"Enter your email address";
constexpr wchar_t kWebPrompt[] = L"Enter your website address";
constexpr wchar_t kCommentPrompt[] = L"Enter your theme comments";

// The side panel's face, under its labels.
constexpr COLORREF kPanelFace = RGB(240, 240, 240);

class ThemeManagerDialog : public ui::ModalDialog {
  public:
    // The outcome starts as the current theme, so ending the dialog without setting it, as the
    // close box does, reports the current theme.
    explicit ThemeManagerDialog(const ThemeManagerPlace& place)
        : ModalDialog(IDD_THEME_MANAGER, L"TAbout"), place_(place), outcome_(place.currentTheme) {}

    // One of three forms: a theme's name, ThemeManagerCancelled, or ThemeManagerRestorePrefix
    // followed by the name of the theme to restore.
    const std::wstring& Outcome() const { return outcome_; }

  protected:
    bool OnInit() override {
        widgets::SetComment(Item(IDC_TM_SIDE), L"Current Theme Folder :");
        // Created here and not in the constructor because the hints need the dialog's window,
        // which does not exist until now.
        hints_.emplace(Handle());
        hints_->Add(Item(IDC_TM_BACKUP), L"Backup all Ini files");
        hints_->Add(Item(IDC_TM_RELOAD), L"Reload theme with backup files");
        hints_->Add(Item(IDC_TM_EXPORT), L"Zip your theme for upload");
        hints_->Add(Item(IDC_TM_ZOOM), L"Click for zoom");
        hints_->Add(Item(IDC_TM_MKPREV), L"Take a snapshot !");
        hints_->Add(Item(IDC_TM_SKINFO), L"Click to edit and hit Apply Changes");
        // The order is relied on elsewhere: ShowInfo and InfoFromBoxes take index 0 as centered
        // and 1 as tiled.
        widgets::SetItems(Item(IDC_TM_WPSTYLE), {L"Centered", L"Tiled"});
        SetText(IDC_TM_CURRENT, place_.currentTheme);
        Browse();
        // The focus is set by hand, so false is returned, as a dialog procedure does for
        // WM_INITDIALOG to keep the system from moving it.
        SetFocus(Item(IDC_TM_LSTTHM));
        return false;
    }

    bool OnCommand(int id, int code, HWND control) override {
        // While a snapshot waits for the screen to settle, nothing else starts.
        if (pending_)
            return true;
        // This first switch holds the controls that need their own look at the notification code;
        // the second one below sees nothing but clicks.
        switch (id) {
        case IDOK:
            // Enter: the selected theme, when the list has the keyboard.
            if (GetFocus() == Item(IDC_TM_LSTTHM))
                Choose();
            // Swallowed even when the list lacks the focus, so that Enter in a text box does not
            // close the dialog.
            return true;
        case IDCANCEL:
        case IDC_TM_CLOSELINK:
            // The link sends other notifications than clicks, and those must not close the dialog;
            // IDCANCEL, which Escape sends, is taken whatever its code.
            if (id == IDC_TM_CLOSELINK && code != BN_CLICKED)
                return false;
            outcome_ = ThemeManagerCancelled;
            End(IDCANCEL);
            return true;
        case IDC_TM_LSTTHM:
            if (code == LBN_SELCHANGE)
                ShowSelection();
            else if (code == LBN_DBLCLK)
                Choose();
            return true;
        case IDC_TM_SKINFO:
            if (code == STN_CLICKED)
                EditComment();
            return true;
        default:
            break;
        }
        if (code != BN_CLICKED)
            return ModalDialog::OnCommand(id, code, control);
        switch (id) {
        case IDC_TM_CREATE:
            // The first press switches to creating and the second one creates the theme. The Apply
            // button is the way out in between: it reads "Cancel" then, and Browse puts the dialog
            // back.
            creating_ ? FinishCreate() : StartCreate();
            return true;
        case IDC_TM_APPLY:
            creating_ ? Browse() : ApplyChanges();
            return true;
        case IDC_TM_BACKUP:
            Backup();
            return true;
        case IDC_TM_RELOAD:
            Restore();
            return true;
        case IDC_TM_DELETE:
            Delete();
            return true;
        case IDC_TM_BRWP:
            BrowseWallpaper();
            return true;
        case IDC_TM_MKPREV:
            Snapshot();
            return true;
        case IDC_TM_ZOOM:
            if (largeSnapshot_ && !ShowZoom(Handle(), *largeSnapshot_))
                base::Log(L"The snapshot " + *largeSnapshot_ + L" could not be shown");
            return true;
        case IDC_TM_EXPORT:
            Export();
            return true;
        default:
            return ModalDialog::OnCommand(id, code, control);
        }
    }

    // handled is set just for the messages answered here; for the others it is left as it came and
    // the returned 0 carries no meaning.
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        switch (message) {
        case WM_TIMER:
            if (wParam != kSnapshotTimer)
                return 0;
            handled = true;
            SnapshotNow();
            return 0;
        // The system uses the low four bits of wParam itself, so they are masked off before the
        // comparison: 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
        case WM_SYSCOMMAND:
            // The window's close box: no outcome of ours, so the main window saves and reloads the
            // current theme.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                handled = true;
                End(IDABORT);
            }
            return 0;
        case WM_CTLCOLORSTATIC: {
            HWND control = reinterpret_cast<HWND>(lParam);
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (control == Item(IDC_TM_CURRENT)) {
                handled = true;
                SetBkColor(dc, kPanelFace);
                // Made at the first request and kept as a member, because the system goes on
                // painting with the returned brush after this call; a local one would be destroyed
                // too early.
                if (!panelBrush_)
                    panelBrush_.reset(CreateSolidBrush(kPanelFace));
                return reinterpret_cast<INT_PTR>(panelBrush_.get());
            }
            return 0;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID != IDC_TM_PRV)
                return 0;
            handled = true;
            // The background is filled first, so that a cleared preview leaves a plain box and
            // nothing of the last picture.
            FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
            if (preview_) {
                DrawBitmapInto(item->hDC, preview_.get(), previewSize_, item->rcItem);
            }
            return TRUE;
        }
        default:
            return 0;
        }
    }

  private:
    void SetText(int id, const std::wstring& text) { SetDlgItemTextW(Handle(), id, text.c_str()); }
    std::wstring Text(int id) const { return ui::ItemText(Handle(), id); }
    void Enable(int id, bool enabled) { EnableWindow(Item(id), enabled); }
    void Show(int id, bool shown) { ShowWindow(Item(id), shown ? SW_SHOW : SW_HIDE); }

    // The selected theme's name, or an empty string when nothing is selected; callers test for
    // empty before they build a path from it.
    std::wstring SelectedTheme() const {
        HWND list = Item(IDC_TM_LSTTHM);
        const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        return index == LB_ERR ? std::wstring() : ui::ListBoxText(list, static_cast<int>(index));
    }

    // The list filled without a repaint or a scroll bar update per theme: once, when it is whole.
    // Returns the themes as listed.
    std::vector<std::wstring> FillList() {
        HWND list = Item(IDC_TM_LSTTHM);
        // The returned order matters: Browse uses a theme's position in this vector as its index
        // in the list box, so the box must keep the items in the order they are added.
        const std::vector<std::wstring> themes = ListThemes(place_.themesFolder);
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        SendMessageW(list, LB_INITSTORAGE, themes.size(), 0);
        for (const std::wstring& theme : themes)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(theme.c_str()));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        return themes;
    }

    // The dialog as it opens: browsing, the current theme selected.
    void Browse() {
        // Cleared before ShowSelection runs below, because LoadPreview shows no picture while
        // creating_ is set. This method also serves as the Cancel of a creation, which is why it
        // resets the captions and the list.
        creating_ = false;
        SetText(IDC_TM_CREATE, L"New Theme");
        SetText(IDC_TM_APPLY, L"Apply Changes");
        Enable(IDC_TM_LSTTHM, true);
        const std::vector<std::wstring> themes = FillList();
        HWND list = Item(IDC_TM_LSTTHM);
        // Index -1 removes the selection, so a current theme that is not in the list leaves
        // nothing selected.
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        for (size_t i = 0; i < themes.size(); ++i)
            if (base::EqualsIgnoreCase(themes[i], place_.currentTheme))
                SendMessageW(list, LB_SETCURSEL, i, 0);
        // The current theme's information even when its folder is not listed; a selected one
        // shows its own below.
        if (SelectedTheme().empty())
            ShowInfo(place_.currentTheme);
        ShowSelection();
    }

    // The commands the selection allows, then its information.
    void ShowSelection() {
        const std::wstring selected = SelectedTheme();
        // The backup looked for is the current theme's, whichever theme is selected.
        const ThemeCommands commands = CommandsForSelection(
            selected, place_.currentTheme, HasThemeBackup(place_.themesFolder + place_.currentTheme));
        for (int id : {IDC_TM_APPLY, IDC_TM_WP, IDC_TM_WPSTYLE, IDC_TM_BRWP})
            Enable(id, commands.apply);
        Enable(IDC_TM_BACKUP, commands.backup);
        Enable(IDC_TM_RELOAD, commands.restore);
        Enable(IDC_TM_DELETE, commands.remove);
        Enable(IDC_TM_EXPORT, commands.exportTheme);
        Enable(IDC_TM_MKPREV, commands.snapshot);
        Enable(IDC_TM_CREATE, true);
        // Without a selection the boxes keep what they show, such as the current theme's
        // information that Browse has just put there.
        if (!selected.empty())
            ShowInfo(selected);
        LoadPreview();
        // Comes last, since the calls above may have disabled the control that has the focus.
        KeepTheKeyboard();
    }

    // The selected theme's snapshots: the small one in the preview box, the full-screen one for
    // the zoom.
    void LoadPreview() {
        // Both are dropped first, so that a missing or unreadable file leaves no picture of the
        // theme shown before.
        preview_.reset();
        largeSnapshot_.reset();
        // The list is only disabled during a creation and keeps its selection, so the selection is
        // ignored then; otherwise another theme's picture would appear beside the new theme's
        // boxes.
        const std::wstring selected = creating_ ? std::wstring() : SelectedTheme();
        if (!selected.empty()) {
            const std::wstring folder = place_.themesFolder + selected;
            if (std::optional<std::wstring> small = FindSnapshotFile(folder, SmallSnapshotName))
                if (std::optional<Picture> picture = LoadPictureFile(*small)) {
                    preview_ = BitmapOf(*picture);
                    previewSize_ = {picture->width, picture->height};
                }
            // Looked up independently of the small snapshot: the zoom can work even when the
            // preview box stays empty.
            largeSnapshot_ = FindSnapshotFile(folder, LargeSnapshotName);
        }
        Show(IDC_TM_PRVLBL, !preview_);
        Enable(IDC_TM_ZOOM, largeSnapshot_.has_value());
        InvalidateRect(Item(IDC_TM_PRV), nullptr, TRUE);
    }

    // A control that has just been disabled under the keyboard (the Delete link after a delete)
    // hands it to the list, so that the keys (Escape among them) still reach the dialog.
    void KeepTheKeyboard() {
        // A disabled window can keep the focus but gets no keys. WM_NEXTDLGCTL is used instead of
        // SetFocus because it also keeps the dialog's default button right; TRUE says that wParam
        // is a window handle.
        HWND focus = GetFocus();
        if (!focus || (GetParent(focus) == Handle() && !IsWindowEnabled(focus)))
            SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_TM_LSTTHM)), TRUE);
    }

    void ShowInfo(const std::wstring& theme) {
        const ThemeInfo info = ReadThemeInfo(place_.themesFolder + theme);
        // A theme without a stored name is shown under its folder's name.
        SetText(IDC_TM_SKNAME, info.name.empty() ? theme : info.name);
        SetText(IDC_TM_SKWEB, info.web);
        SetText(IDC_TM_SKAUTHOR, info.author);
        SetText(IDC_TM_SKEMAIL, info.mail);
        // The comment goes into the hidden edit box as well as the label, because InfoFromBoxes
        // reads the edit box even when nobody has clicked to edit.
        SetText(IDC_TM_SKINFOMOD, info.comment);
        SetText(IDC_TM_SKINFO, info.comment);
        SetText(IDC_TM_SKDATE, info.date.empty() ? L"N/A" : info.date);
        SetText(IDC_TM_WP, info.wallpaper);
        widgets::SetItemIndex(Item(IDC_TM_WPSTYLE), info.tiled ? 1 : 0);
        Show(IDC_TM_SKINFO, true);
        Show(IDC_TM_SKINFOMOD, false);
    }

    void ClearPreview() {
        preview_.reset();
        largeSnapshot_.reset();
        Enable(IDC_TM_ZOOM, false);
        InvalidateRect(Item(IDC_TM_PRV), nullptr, TRUE);
        Show(IDC_TM_PRVLBL, true);
    }

    // Takes a snapshot once the windows behind have had time to repaint (the manager hidden first
    // when asked): a timer, so that the dialog and the program go on meanwhile.
    void TakeSnapshot(const SnapshotRequest& request, bool hideManager,
                      std::function<void(const SnapshotOutcome&)> done) {
        // Stored before the timer starts: from here on OnCommand swallows commands, Escape and
        // Cancel included, until SnapshotNow has taken the request out.
        pending_ = PendingSnapshot{request, hideManager, std::move(done)};
        if (hideManager)
            ShowWindow(Handle(), SW_HIDE);
        SetTimer(Handle(), kSnapshotTimer, 500, nullptr);
    }

    void SnapshotNow() {
        // A window timer repeats every 500 ms until it is killed, so it is stopped before the slow
        // work. A tick already on its way then finds pending_ empty and does nothing.
        KillTimer(Handle(), kSnapshotTimer);
        if (!pending_)
            return;
        // Moved out and cleared before the callback runs, so that commands work again while the
        // callback shows a message box, and a callback may ask for another snapshot without having
        // it wiped.
        PendingSnapshot snapshot = std::move(*pending_);
        pending_.reset();
        const SnapshotOutcome outcome =
            WriteSnapshots(place_.themesFolder + place_.currentTheme, snapshot.request);
        // The dialog comes back whether or not the snapshot was saved, and before the callback can
        // show a message.
        if (snapshot.hideManager) {
            ShowWindow(Handle(), SW_SHOW);
            SetForegroundWindow(Handle());
        }
        snapshot.done(outcome);
    }

    void Snapshot() {
        const std::optional<SnapshotChoice> choice = AskSnapshotChoice(Handle());
        if (!choice)
            return;
        // The snapshot goes into the current theme's folder, not the selected one's. The manager
        // is hidden unless the user asked to have it in the picture.
        TakeSnapshot({choice->render, choice->fullScreen, choice->small}, !choice->includeManager,
                     [this](const SnapshotOutcome& outcome) {
                         if (!outcome.saved)
                             desktop::ShowError(outcome.problem);
                         LoadPreview();
                     });
    }

    // The current theme as an archive in the export folder, with a full-screen snapshot beside it
    // for publishing; snapshots the theme lacks are taken first.
    void Export() {
        const std::wstring folder = place_.themesFolder + place_.currentTheme;
        // Checked at the exact path that FinishExport later copies or moves.
        const bool hadLarge = base::FileExists(SnapshotFilePath(folder, LargeSnapshotName));
        const bool hadSmall = FindSnapshotFile(folder, SmallSnapshotName).has_value();
        // hadLarge is captured by value because Export has returned by the time the timer runs
        // this. It records the state before the snapshot, which afterwards could no longer be told
        // from the folder.
        auto then = [this, hadLarge](const SnapshotOutcome& outcome) {
            if (!outcome.saved) {
                desktop::ShowError(outcome.problem + L"\n\rThe theme was not exported.");
                LoadPreview();
                return;
            }
            FinishExport(hadLarge);
        };
        // Three cases: without the small snapshot both are taken, with just the full-screen one
        // missing that one is taken, and with both present the export goes on at once without a
        // timer.
        if (!hadSmall)
            TakeSnapshot({true, true, true}, true, then);
        else if (!hadLarge)
            TakeSnapshot({false, true, false}, true, then);
        else
            then(SnapshotOutcome{true, {}});
    }

    void FinishExport(bool hadLarge) {
        const std::wstring folder = place_.themesFolder + place_.currentTheme;
        // The result is not looked at, since an existing folder also counts as a failure; a folder
        // that is really missing shows up when the files are written. CreateDirectoryW makes the
        // last level of the path only.
        CreateDirectoryW(place_.exportFolder.c_str(), nullptr);
        const ExportFiles files = ExportFilesFor(place_.exportFolder, place_.currentTheme);
        // A full-screen snapshot taken only for the export does not stay in the theme.
        const std::wstring large = SnapshotFilePath(folder, LargeSnapshotName);
        // Comes before the archive is written, so a snapshot taken just for the export is already
        // out of the folder and does not get packed. MOVEFILE_COPY_ALLOWED lets the export folder
        // be on another drive.
        const bool shotWritten = hadLarge
                                     ? CopyFileOver(large, files.screenshot)
                                     : MoveFileExW(large.c_str(), files.screenshot.c_str(),
                                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
        const ExportResult archive = WriteThemeArchive(folder, files.archive);
        // Run again because the full-screen snapshot may have been moved away, and the zoom must
        // not point at a file that is gone.
        LoadPreview();
        if (archive.Succeeded() && shotWritten) {
            desktop::ShowInfo(L"Theme successfully exported !\n\r\n\rTheme file : " + files.archive +
                              L"\n\r" + L"Screenshot : " + files.screenshot);
            return;
        }
        // The two parts are reported separately, as either can fail alone. A named failedFile
        // means that a theme file stopped the archive; an empty one means the archive itself did
        // not come about.
        std::wstring problem = L"The theme could not be exported.";
        if (!archive.Succeeded() && archive.failedFile.empty())
            problem += L"\n\rThe archive could not be written : " + files.archive;
        else if (!archive.Succeeded())
            problem += L"\n\rThis file could not be read : " + archive.failedFile;
        if (!shotWritten)
            problem += L"\n\rThe screenshot could not be written : " + files.screenshot;
        base::Log(problem);
        desktop::ShowError(problem);
    }

    void EditComment() {
        Show(IDC_TM_SKINFO, false);
        Show(IDC_TM_SKINFOMOD, true);
        SetFocus(Item(IDC_TM_SKINFOMOD));
    }

    // Reading the boxes also ends comment editing: the edit box is hidden and the label takes over
    // its text.
    ThemeInfo InfoFromBoxes() {
        // The comment box holds the comment being edited; the label shows it from now on.
        SetText(IDC_TM_SKINFO, Text(IDC_TM_SKINFOMOD));
        Show(IDC_TM_SKINFO, true);
        Show(IDC_TM_SKINFOMOD, false);
        ThemeInfo info;
        info.name = Text(IDC_TM_SKNAME);
        info.author = Text(IDC_TM_SKAUTHOR);
        info.mail = Text(IDC_TM_SKEMAIL);
        info.date = Text(IDC_TM_SKDATE);
        info.web = Text(IDC_TM_SKWEB);
        info.comment = Text(IDC_TM_SKINFOMOD);
        info.wallpaper = Text(IDC_TM_WP);
        info.tiled = widgets::ItemIndex(Item(IDC_TM_WPSTYLE)) == 1;
        return info;
    }

    // Loads nothing; it leaves the name as the outcome and closes the dialog.
    void Choose() {
        const std::wstring selected = SelectedTheme();
        if (selected.empty() || creating_)
            return;
        outcome_ = selected;
        End(IDOK);
    }

    void StartCreate() {
        creating_ = true;
        SetText(IDC_TM_APPLY, L"Cancel");
        // Enabled explicitly, because the selection may have left it disabled and it is now the
        // button that cancels the creation.
        Enable(IDC_TM_APPLY, true);
        Enable(IDC_TM_BACKUP, false);
        Enable(IDC_TM_RELOAD, false);
        Enable(IDC_TM_DELETE, false);
        SetText(IDC_TM_CREATE, L"Create !");
        // A selection made now would overwrite the boxes being filled in.
        Enable(IDC_TM_LSTTHM, false);
        SetText(IDC_TM_WP, L"");
        for (int id : {IDC_TM_WP, IDC_TM_BRWP, IDC_TM_WPSTYLE})
            Enable(id, true);
        Show(IDC_TM_SKINFO, false);
        Show(IDC_TM_SKINFOMOD, true);
        SetText(IDC_TM_SKNAME, kNamePrompt);
        SetText(IDC_TM_SKAUTHOR, kAuthorPrompt);
        SetText(IDC_TM_SKEMAIL, kMailPrompt);
        SetText(IDC_TM_SKWEB, kWebPrompt);
        SetText(IDC_TM_SKINFOMOD, kCommentPrompt);
        SYSTEMTIME today{};
        GetLocalTime(&today);
        SetText(IDC_TM_SKDATE, ThemeDateText(today));
        ClearPreview();
        SetFocus(Item(IDC_TM_SKNAME));
        // Selects the whole prompt, so that the first key typed replaces it.
        SendMessageW(Item(IDC_TM_SKNAME), EM_SETSEL, 0, -1);
    }

    void FinishCreate() {
        // The name is checked before InfoFromBoxes is called, so a refused name leaves the comment
        // box open. In the failing cases the dialog stays in creating mode with the entered text.
        const std::wstring name = Text(IDC_TM_SKNAME);
        if (const std::wstring problem = NewThemeNameProblem(name, kNamePrompt); !problem.empty()) {
            desktop::ShowError(problem);
            SetFocus(Item(IDC_TM_SKNAME));
            return;
        }
        switch (CreateThemeFromTemplate(place_.themesFolder, name, place_.templateFolder, InfoFromBoxes())) {
        case CreateThemeResult::Created:
            outcome_ = name;
            End(IDOK);
            return;
        case CreateThemeResult::FolderExists:
            desktop::ShowError(L"Theme folder already exists");
            return;
        case CreateThemeResult::CannotCreate:
            desktop::ShowError(L"Error creating Theme folder\n\rPlease check the name");
            return;
        case CreateThemeResult::TemplateMissing:
            desktop::ShowError(L"The template of new themes is missing or incomplete:\n\r" +
                               place_.templateFolder + L"\n\rNo theme was created.");
            return;
        case CreateThemeResult::TemplateNotCopied:
            desktop::ShowError(L"Error creating Theme folder\n\rThe template files could not be copied.");
            return;
        }
    }

    void ApplyChanges() {
        // The changes go to the current theme, not to whatever is selected in the list.
        const std::wstring folder = place_.themesFolder + place_.currentTheme;
        const ThemeInfo info = InfoFromBoxes();
        WriteThemeInfo(folder, info);
        // The wallpaper is set at once, whatever the global setting says.
        if (!desktop::SetWallpaper(info.wallpaper, info.tiled))
            base::Log(L"The wallpaper " + info.wallpaper + L" could not be set");
    }

    void Backup() {
        const std::wstring failed = BackupThemeFiles(place_.themesFolder + place_.currentTheme);
        if (!failed.empty()) {
            desktop::ShowError(L"Theme backup failed\n\rThis file could not be copied : " + failed);
            return;
        }
        desktop::ShowInfo(L"Theme backup successfull !");
        // Nothing refreshes the buttons after a backup, so the reload button is enabled here.
        Enable(IDC_TM_RELOAD, true);
    }

    void Restore() {
        const std::wstring selected = SelectedTheme();
        if (selected.empty() || desktop::AskWarning(L"Restore backup theme ?") != IDYES)
            return;
        // Restores nothing itself: the prefix tells the caller to do it once the dialog has
        // closed.
        outcome_ = ThemeManagerRestorePrefix + selected;
        End(IDOK);
    }

    void Delete() {
        // An empty selection would make the path below the themes folder itself, so the conditions
        // are tested again here and not left to the button's state. The backup flag is passed as
        // false because this call asks about deletion alone.
        const std::wstring selected = SelectedTheme();
        // Never the current theme, never the themes folder itself.
        if (!CommandsForSelection(selected, place_.currentTheme, false).remove || !IsThemeName(selected))
            return;
        if (desktop::AskWarning(L"Delete Theme : " + selected + L" ?") != IDYES)
            return;
        // To the recycle bin, silently: the question was just asked. True means it failed.
        const std::wstring folder = place_.themesFolder + selected;
        if (desktop::ShellFileOperation(Handle(), folder, L"",
                                        static_cast<int>(desktop::FileOperation::Delete)))
            base::Log(L"The theme folder " + folder + L" could not be deleted");
        // Refilling the list drops the selection, so ShowSelection then sets the buttons for no
        // theme and moves the keyboard off the Delete link if it was disabled.
        FillList();
        ShowSelection();
    }

    void BrowseWallpaper() {
        static constexpr wchar_t kFilter[] = L"Jpeg (*.jpg;*.jpeg)\0*.jpg;*.jpeg\0Bitmaps (*.bmp)\0*.bmp\0";
        const std::wstring current = Text(IDC_TM_WP);
        // The filter holds NUL characters between its parts, so its length is passed along;
        // measured as a C string it would end after the first label. Filter indexes start at 1: 1
        // is Jpeg, 2 is Bitmaps.
        desktop::FileChoice choice{{kFilter, std::size(kFilter)}, 1, current, place_.themesFolder};
        if (base::FileExists(current) && base::LowerExtensionOf(current) == L".bmp")
            choice.filterIndex = 2;
        // Cancelling leaves the box as it was. A chosen path is merely put in the box and takes
        // effect with Apply Changes or Create.
        if (std::optional<std::wstring> chosen = desktop::ChooseFileToOpen(Handle(), choice))
            SetText(IDC_TM_WP, *chosen);
    }

    static constexpr UINT_PTR kSnapshotTimer = 1;
    struct PendingSnapshot {
        SnapshotRequest request;
        bool hideManager = false;
        std::function<void(const SnapshotOutcome&)> done;
    };

    ThemeManagerPlace place_;
    std::wstring outcome_;
    bool creating_ = false;
    ui::UniqueBrush panelBrush_;
    ui::UniqueBitmap preview_;
    // Has a meaning only while preview_ holds a bitmap.
    SIZE previewSize_{};
    std::optional<std::wstring> largeSnapshot_;
    // Holds a value from TakeSnapshot until SnapshotNow takes it, which is also the time during
    // which commands are blocked.
    std::optional<PendingSnapshot> pending_;
    std::optional<ui::Hints> hints_;
};

} // namespace

std::wstring ShowThemeManager(HWND owner, const ThemeManagerPlace& place) {
    // Must come before the dialog is created, because a dialog whose controls use unregistered
    // window classes fails to open.
    widgets::RegisterWidgetClasses();
    ThemeManagerDialog dialog(place);
    // A dialog that could not open is reported as cancelled; the outcome it was constructed with
    // would read as the current theme having been chosen.
    if (dialog.ShowModal(owner) == -1) {
        base::Log(L"The theme manager could not be shown");
        return ThemeManagerCancelled;
    }
    return dialog.Outcome();
}

} // namespace themes
