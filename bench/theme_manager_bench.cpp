// Opening the theme manager over 200 themes until it has painted, against creating and showing an
// empty dialog of the same size until it has painted.
#include "Bench.h"

#include "themes/ThemeManager.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A timer message comes only once nothing else is queued, paints included: when it arrives after
// the dialog showed, the dialog has painted. It then closes the dialog.
const wchar_t* openClass = nullptr;
void CALLBACK CloseOncePainted(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(openClass, nullptr);
    if (dialog && IsWindowVisible(dialog)) {
        KillTimer(nullptr, timer);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// An empty dialog template of the given size in dialog units.
std::vector<WORD> EmptyTemplate(short width, short height) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words.data());
    head->style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    head->cx = width;
    head->cy = height;
    return words;
}

INT_PTR CALLBACK EmptyProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

} // namespace

BENCH_CASE("theme manager: open over 200 themes until painted vs an empty dialog of its size") {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path root = std::filesystem::path(temp) / L"tilescape-bench-themes";
    std::filesystem::remove_all(root);
    for (int i = 0; i < 200; ++i) {
        const std::filesystem::path folder = root / (L"Theme " + std::to_wstring(i));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / L"TQAPPS.INI") << "[App0]\r\nnumbtn = 1\r\n";
        std::ofstream(folder / L"Theme.ini") << "[Theme Info]\r\nname = Theme\r\nauthor = Someone\r\n"
                                                "comment = A theme among many\r\n";
    }
    const themes::ThemeManagerPlace place{root.wstring() + L"\\", L"Theme 100", root.wstring(),
                                          root.wstring()};

    const double manager = bench::SecondsPerCall(
        [&] {
            openClass = L"TAbout";
            SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CloseOncePainted);
            themes::ShowThemeManager(nullptr, place);
        },
        1, 10);
    // The manager's template is 420 x 252 dialog units.
    const std::vector<WORD> empty = EmptyTemplate(420, 252);
    const double plain = bench::SecondsPerCall(
        [&] {
            openClass = L"#32770";
            SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CloseOncePainted);
            DialogBoxIndirectW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(empty.data()),
                               nullptr, EmptyProcedure);
        },
        1, 10);
    std::filesystem::remove_all(root);

    bench::Report("theme manager over 200 themes, open to painted", manager);
    bench::Report("empty dialog of the same size, open to painted", plain);
    bench::ReportRatio("theme manager / empty dialog (goal <= 3)", manager, plain);
}
