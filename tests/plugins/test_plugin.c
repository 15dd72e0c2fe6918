/* A plug-in for the tests, in plain C against the public header only: a coloured square on a
 * borderless form. Its colour comes from the settings ("[TESTSQUARE]" colour = red,green,blue); on
 * FreePlug it writes how often it was freed ("[TESTSQUARE]" Frees), so a test sees the settings
 * library at work. Built several times with one of these defined to make the broken libraries:
 *   BROKEN_NO_GETNAME   GetName not exported
 *   BROKEN_NO_FREEPLUG  FreePlug not exported
 *   BROKEN_INIT_FAILS   InitPlug returns without making a form
 *   BROKEN_INIT_CRASHES InitPlug makes its form, then writes through a null pointer
 *   BROKEN_INIT_HANGS   InitPlug never returns
 *   BROKEN_INIT_OVERFLOWS InitPlug recurses until the stack is used up
 *   BROKEN_FREE_HANGS   FreePlug never returns */
#define TSPLUGIN_DECLARE_SETTINGS_IMPORTS
#include "TilescapePlugin.h"

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#define EXPORT __declspec(dllexport)

static HINSTANCE instance;
static HWND form;
static HWND control;
static HBRUSH face;
static const wchar_t formClass[] = L"TilescapeTestSquareForm";
static const wchar_t controlClass[] = L"TilescapeTestSquare";
static const wchar_t section[] = L"[TESTSQUARE]";

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        instance = module;
    return TRUE;
}

#ifndef BROKEN_INIT_FAILS
static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT all;
        GetClientRect(window, &all);
        FillRect(dc, &all, face);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(window, message, wParam, lParam);
}
#endif

#ifndef BROKEN_NO_GETNAME
EXPORT const wchar_t* TSPLUGIN_CALL GetName(void) {
    return L"TestSquare";
}
#endif

EXPORT void TSPLUGIN_CALL FillPlug(void) {
    int red = 200, green = 40, blue = 40;
    const wchar_t* colour = ReadIniTQPlug(section, L"colour");
    if (colour && *colour)
        swscanf(colour, L"%d,%d,%d", &red, &green, &blue);
    if (face)
        DeleteObject(face);
    face = CreateSolidBrush(RGB(red, green, blue));
    if (control)
        InvalidateRect(control, NULL, TRUE);
}

#ifdef BROKEN_INIT_OVERFLOWS
static volatile int never = -1; /* the recursion ends only with the stack */
static int Deeper(int depth) {
    volatile char frame[4096];
    if (depth == never)
        return 0;
    frame[0] = (char)depth;
    return Deeper(depth + 1) + frame[0];
}
#endif

EXPORT void TSPLUGIN_CALL InitPlug(HWND application) {
    (void)application;
#ifdef BROKEN_INIT_OVERFLOWS
    Deeper(0);
#endif
#ifdef BROKEN_INIT_HANGS
    for (;;)
        Sleep(100);
#endif
#ifdef BROKEN_INIT_FAILS
    return;
#else
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.lpszClassName = formClass;
    RegisterClassW(&windowClass);
    windowClass.lpfnWndProc = ControlProc;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpszClassName = controlClass;
    RegisterClassW(&windowClass);
    form = CreateWindowExW(WS_EX_TOOLWINDOW, formClass, L"TestSquare", WS_POPUP, 0, 0, 48, 48, NULL, NULL,
                           instance, NULL);
#ifdef BROKEN_INIT_CRASHES
    {
        volatile int* volatile nowhere = NULL;
        *nowhere = 1;
    }
#endif
    control = CreateWindowExW(0, controlClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 48, 48, form, NULL, instance,
                              NULL);
    SetPropW(control, TSPLUGIN_TAG_PROPERTY, (HANDLE)form);
    /* "holds = 1" in its settings: it plays a pager that holds other programs' windows hidden. */
    if (_wtoi(ReadIniTQPlug(section, L"holds")) == 1)
        SetPropW(form, TSPLUGIN_HOLDS_WINDOWS_PROPERTY, (HANDLE)1);
    FillPlug();
    SetWindowPos(form, NULL, 0, 0, 48, 48, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
#endif
}

EXPORT HWND TSPLUGIN_CALL GetForm(void) {
    return form;
}

EXPORT HWND TSPLUGIN_CALL GetControl(void) {
    return control;
}

#ifndef BROKEN_NO_FREEPLUG
EXPORT void TSPLUGIN_CALL FreePlug(void) {
    wchar_t text[16];
#ifdef BROKEN_FREE_HANGS
    for (;;)
        Sleep(100);
#endif
    int frees = _wtoi(ReadIniTQPlug(section, L"Frees"));
    swprintf(text, 16, L"%d", frees + 1);
    WriteIniTQPlug(section, L"Frees", text);
    if (control)
        RemovePropW(control, TSPLUGIN_TAG_PROPERTY);
    if (form)
        RemovePropW(form, TSPLUGIN_HOLDS_WINDOWS_PROPERTY);
    if (form)
        DestroyWindow(form);
    form = NULL;
    control = NULL;
    if (face)
        DeleteObject(face);
    face = NULL;
    UnregisterClassW(controlClass, instance);
    UnregisterClassW(formClass, instance);
}
#endif
