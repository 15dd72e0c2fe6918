/*
 * Turns a "|"-separated list of sources and an operation number into one SHFileOperationW request.
 * The number is checked first, so an unknown one returns before the shell is reached; the two
 * helpers then supply the source list and the flags.
 */
#include "desktop/ShellFileOperation.h"

#include <shellapi.h>

namespace desktop {

std::wstring BuildShellPathList(std::wstring_view paths) {
    std::wstring list(paths);
    for (wchar_t& c : list)
        if (c == L'|')
            c = L'\0';
    // "a|b" ends up as a, 0, b, 0, 0: the first of these zeros ends the last path, the second ends
    // the list.
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

FILEOP_FLAGS ShellFileOperationFlags(FileOperation operation, std::wstring_view destination) {
    if (operation != FileOperation::Delete)
        return 0;
    FILEOP_FLAGS flags = FOF_NOCONFIRMATION | FOF_SILENT;
    if (destination != kDeleteForGood)
        flags |= FOF_ALLOWUNDO;
    return flags;
}

bool ShellFileOperation(HWND owner, std::wstring_view sources, std::wstring_view destination, int operation) {
    UINT function = 0;
    switch (static_cast<FileOperation>(operation)) {
    case FileOperation::Copy:
        function = FO_COPY;
        break;
    case FileOperation::Delete:
        function = FO_DELETE;
        break;
    case FileOperation::Move:
        function = FO_MOVE;
        break;
    default:
        return true;
    }
    std::wstring from = BuildShellPathList(sources);
    std::wstring to(destination);
    to.append(2, L'\0');
    SHFILEOPSTRUCTW request{};
    request.hwnd = owner;
    request.wFunc = function;
    // The request only points into from and to, so both strings must outlive the call.
    request.pFrom = from.c_str();
    request.pTo = to.c_str();
    request.fFlags = ShellFileOperationFlags(static_cast<FileOperation>(operation), destination);
    return SHFileOperationW(&request) != 0;
}

} // namespace desktop
