/*
 * Lets a second start pass its argument to the copy already running, and holds the rules by which
 * that copy reads it. The sender gets a window from FindRunningInstance and gives it to
 * SendHandOver. The receiver's WM_COPYDATA handler runs ReadHandOverText, then IsThemeArchiveText,
 * and renames the file to InstallNameFor's result while it installs.
 */
#include "app/HandOver.h"

#include "base/Text.h"
#include "base/Paths.h"

namespace app {

namespace {

struct Search {
    HWND own;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    wchar_t className[256] = {};
    wchar_t caption[256] = {};
    GetClassNameW(window, className, 256);
    GetWindowTextW(window, caption, 256);
    if (window != search->own && std::wstring_view(className) == base::MainWindowClass &&
        std::wstring_view(caption) == base::MainWindowCaption)
        search->found = window;
    return TRUE;
}

} // namespace

HWND FindRunningInstance(HWND own) {
    Search search{own, nullptr};
    EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool SendHandOver(HWND runningMain, std::wstring_view argument, unsigned timeoutMs) {
    std::string bytes = base::EncodeUtf8(argument);
    bytes.push_back('\0');
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.data();
    DWORD_PTR result = 0;
    // The receiver's own answer lands in result and is ignored, so a text it turns down still
    // counts as delivered.
    return SendMessageTimeoutW(runningMain, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &result) != 0;
}

std::wstring ReadHandOverText(const COPYDATASTRUCT& data) {
    if (!data.lpData || data.cbData == 0)
        return {};
    std::string_view bytes(static_cast<const char*>(data.lpData), data.cbData);
    // Without a zero, find gives npos and substr takes the whole block.
    size_t end = bytes.find('\0');
    return base::DecodeFileText(bytes.substr(0, end));
}

bool IsThemeArchiveText(std::wstring_view text) {
    if (text.empty())
        return false;
    return base::LowerExtensionOf(text) == L".tlx";
}

// Only the file name is searched, so a "[" in a folder name changes nothing: "C:\Tmp\Theme[1].tlx"
// becomes "C:\Tmp\Theme.zip".
std::wstring InstallNameFor(std::wstring_view path) {
    std::wstring name = base::FileNameOf(path);
    size_t bracket = name.find(L'[');
    if (bracket == std::wstring::npos)
        return std::wstring(path);
    std::wstring folder(path.substr(0, path.size() - name.size()));
    return folder + name.substr(0, bracket) + L".zip";
}

} // namespace app
