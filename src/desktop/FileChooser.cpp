/*
 * Fills the system's open-file request from a FileChoice, runs the dialog and returns the path it
 * leaves in a fixed buffer.
 */
#include "desktop/FileChooser.h"

#include "base/Paths.h"

#include <commdlg.h>

namespace desktop {

std::optional<std::wstring> ChooseFileToOpen(HWND owner, const FileChoice& choice) {
    wchar_t file[MAX_PATH] = {};
    std::wstring folder = choice.startFolder;
    // An existing start file decides the folder too, so startFolder counts only without one.
    if (base::FileExists(choice.startFile)) {
        lstrcpynW(file, choice.startFile.c_str(), MAX_PATH);
        folder = base::FolderOf(choice.startFile);
    }
    // A string of its own keeps the filter's inner zeros and adds a closing one.
    const std::wstring filter(choice.filter);
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = static_cast<DWORD>(choice.filterIndex);
    // The buffer works both ways: the start file goes in, the chosen path comes out.
    request.lpstrFile = file;
    request.nMaxFile = MAX_PATH;
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetOpenFileNameW(&request))
        return std::nullopt;
    return std::wstring(file);
}

} // namespace desktop
