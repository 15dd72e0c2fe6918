#include "desktop/ShellLaunch.h"

#include "desktop/ApplicationWindow.h"
#include "base/Paths.h"
#include "ui/Handles.h"

#include <windows.h>
#include <shlwapi.h>
#include <shellapi.h>

namespace desktop {

namespace {

bool Execute(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
             const wchar_t* verb) {
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof(request);
    // Failures are reported through the result; the shell's own error box would come once per attempt.
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    request.hwnd = ApplicationWindow();
    request.lpVerb = verb;
    request.lpFile = target.c_str();
    request.lpParameters = parameters.c_str();
    request.lpDirectory = folder.c_str();
    request.nShow = SW_SHOWNORMAL;
    BOOL started = ShellExecuteExW(&request);
    // The process handle is asked for so that the shell waits for the start to be decided; the
    // program does not follow the process afterwards.
    base::UniqueKernelHandle process(request.hProcess);
    return started != FALSE;
}

} // namespace

std::wstring ShellOpenParameters(std::wstring_view parameters) {
    if (base::FileExists(parameters))
        return L"\"" + std::wstring(parameters) + L"\"";
    return std::wstring(parameters);
}

std::wstring ShellOpenWorkingFolder(std::wstring_view target) {
    std::wstring folder = base::FolderOf(target);
    if (!folder.empty() && base::FolderExists(folder))
        return folder;
    return base::ProgramFolder();
}

bool ShellOpen(std::wstring_view target, std::wstring_view parameters, std::wstring_view verb) {
    try {
        std::wstring file(target);
        std::wstring arguments = ShellOpenParameters(parameters);
        std::wstring folder = ShellOpenWorkingFolder(target);
        std::wstring verbText(verb);
        if (Execute(file, arguments, folder, verbText.empty() ? nullptr : verbText.c_str()))
            return true;
        return Execute(file, arguments, folder, L"open");
    } catch (...) {
        return false;
    }
}

std::wstring FindAssociatedProgram(std::wstring_view fileName) {
    // The system's association of the file name's extension, asked without making any file.
    const std::wstring extension = base::LowerExtensionOf(fileName);
    if (extension.size() < 2)
        return {};
    wchar_t program[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (FAILED(AssocQueryStringW(ASSOCF_NOTRUNCATE | ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE,
                                 extension.c_str(), nullptr, program, &length)))
        return {};
    return program;
}

} // namespace desktop
