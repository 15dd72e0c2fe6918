// TQVWM.DLL: the virtual-desktop pager as a plug-in. The form and the pager live from InitPlug to
// FreePlug; every window the pager hides is shown again at FreePlug, from the library's crash
// filter, when the process detaches the library, and, after a kill, by the next load.
#define TSPLUGIN_DECLARE_SETTINGS_IMPORTS
#include "plugins/TilescapePlugin.h"

#include "plugins/vwm/GiveBack.h"
#include "plugins/vwm/Pager.h"
#include "ui/Form.h"

#include <memory>
#include <string>

namespace {

constexpr wchar_t kSection[] = L"[TQVWM]";
// The windows held hidden, for a load after the program was ended without a give-back.
constexpr wchar_t kHiddenKey[] = L"hidden";

std::unique_ptr<ui::Form> g_form;
std::unique_ptr<vwm::Pager> g_pager;

std::wstring ReadSetting(const wchar_t* key) {
    const wchar_t* value = ReadIniTQPlug(kSection, key);
    return value ? std::wstring(value) : std::wstring();
}

void WriteSetting(const wchar_t* key, const std::wstring& value) {
    WriteIniTQPlug(kSection, key, value.c_str());
}

// Written when it changes only: a switch between desktops that hides nothing writes nothing.
void SaveHidden() {
    const std::wstring text = vwm::HiddenText(vwm::HiddenWindows());
    if (text != ReadSetting(kHiddenKey))
        WriteSetting(kHiddenKey, text);
}

void ApplySettings() {
    if (!g_pager)
        return;
    g_pager->SetTexture(ReadSetting(L"texture"));
    g_pager->SetActiveTexture(ReadSetting(L"active"));
    g_pager->SetMode(vwm::ModeFromText(ReadSetting(L"VWMmode")));
    g_pager->SetTransparent(ReadSetting(L"trans") == L"1");
}

void SaveSettings() {
    if (!g_pager)
        return;
    WriteSetting(L"texture", g_pager->Texture());
    WriteSetting(L"active", g_pager->ActiveTexture());
    WriteSetting(L"VWMMode", std::to_wstring(static_cast<int>(g_pager->Mode())));
    WriteSetting(L"trans", g_pager->Transparent() ? L"1" : L"0");
}

// Frees the pager (which brings the hidden windows back) and the form.
void Teardown() {
    g_pager.reset();
    g_form.reset();
    vwm::GiveBackAll();
    vwm::RemoveCrashGiveBack();
}

ui::FormOptions PagerFormOptions() {
    ui::FormOptions options;
    options.className = L"TQVWMForm";
    options.caption = L"TileVWM";
    options.borderless = true;
    options.toolWindow = true;
    options.bounds = {0, 0, 64, 64};
    return options;
}

} // namespace

extern "C" {

const wchar_t* TSPLUGIN_CALL GetName(void) {
    return L"TileVWM";
}

void TSPLUGIN_CALL FillPlug(void) {
    try {
        ApplySettings();
    } catch (...) {
    }
}

void TSPLUGIN_CALL InitPlug(HWND) {
    try {
        if (g_form)
            return;
        // Windows left hidden by a pager whose program was ended before it could show them.
        const std::wstring leftHidden = ReadSetting(kHiddenKey);
        if (!leftHidden.empty()) {
            vwm::ShowStillHidden(vwm::ParseHiddenText(leftHidden));
            WriteSetting(kHiddenKey, L"");
        }
        vwm::ForgetHidden();
        g_form = std::make_unique<ui::Form>(PagerFormOptions());
        g_pager = std::make_unique<vwm::Pager>(g_form->Handle());
        g_pager->onReloadSettings = [] { FillPlug(); };
        g_pager->onSwitched = [] { SaveHidden(); };
        SetPropW(g_pager->Handle(), TSPLUGIN_TAG_PROPERTY, reinterpret_cast<HANDLE>(g_form->Handle()));
        vwm::InstallCrashGiveBack();
        ApplySettings();
        RECT bounds{};
        GetWindowRect(g_pager->Handle(), &bounds);
        SetWindowPos(g_form->Handle(), nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    } catch (...) {
        Teardown();
    }
}

HWND TSPLUGIN_CALL GetForm(void) {
    return g_form ? g_form->Handle() : nullptr;
}

HWND TSPLUGIN_CALL GetControl(void) {
    return g_pager ? g_pager->Handle() : nullptr;
}

void TSPLUGIN_CALL FreePlug(void) {
    try {
        SaveSettings();
        if (g_pager)
            RemovePropW(g_pager->Handle(), TSPLUGIN_TAG_PROPERTY);
        const bool wasLoaded = g_pager != nullptr;
        Teardown();
        if (wasLoaded)
            SaveHidden();
    } catch (...) {
        Teardown();
    }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason != DLL_PROCESS_DETACH)
        return TRUE;
    // The process ends (or the library is freed without FreePlug): the table is all that is left.
    vwm::GiveBackAll();
    // While the process ends, its windows go with it: the objects are left to it rather than
    // destroyed from here.
    if (reserved) {
        (void)g_pager.release();
        (void)g_form.release();
    }
    return TRUE;
}

} // extern "C"
