// Opening the theme manager over 200 themes until it has painted, against creating and showing an
// empty dialog of the same size until it has painted.
#include "Bench.h"

#include "themes/ThemeManager.h"
#include "themes/ThemeManagerIds.h"
#include "ui/Dialog.h"
#include "widgets/Widgets.h"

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

// An empty dialog template of the given size in dialog units, with the manager's font.
std::vector<WORD> EmptyTemplate(short width, short height) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words.data());
    head->style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU |
                  WS_VISIBLE;
    head->cx = width;
    head->cy = height;
    words.insert(words.end(), {0, 0, 0, 8}); // no menu, the dialog class, no title; 8 points
    for (const wchar_t* c = L"MS Shell Dlg"; *c; ++c)
        words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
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

    auto openManager = [&](const themes::ThemeManagerPlace& where) {
        return bench::SecondsPerCall(
            [&] {
                openClass = L"TAbout";
                SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CloseOncePainted);
                themes::ShowThemeManager(nullptr, where);
            },
            1, 10);
    };
    const double manager = openManager(place);
    // The same dialog over a themes folder with one theme: what the listing costs.
    const std::filesystem::path single = root / L"single";
    std::filesystem::create_directories(single);
    std::filesystem::copy(root / L"Theme 100", single / L"Theme 100",
                          std::filesystem::copy_options::recursive);
    const double oneTheme =
        openManager({single.wstring() + L"\\", L"Theme 100", single.wstring(), single.wstring()});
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
    // The manager's own template with no code of the manager behind it: what its controls cost.
    widgets::RegisterWidgetClasses();
    const double controlsOnly = bench::SecondsPerCall(
        [&] {
            openClass = L"TAbout";
            SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CloseOncePainted);
            DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_THEME_MANAGER), nullptr,
                            EmptyProcedure, 0);
        },
        1, 10);
    std::filesystem::remove_all(root);

    bench::Report("the manager's template alone, open to painted", controlsOnly);
    bench::Report("theme manager over 200 themes, open to painted", manager);
    bench::Report("theme manager over 1 theme, open to painted", oneTheme);
    bench::Report("empty dialog of the same size, open to painted", plain);
    bench::ReportRatio("theme manager / empty dialog (goal <= 3)", manager, plain);
}
