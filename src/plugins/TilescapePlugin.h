/* The plug-in interface of Tilescape: what a plug-in library exports and what the settings library
 * tqplugini.dll offers it. Plain C over window handles, so that a plug-in can be built with any
 * Windows C or C++ compiler and needs nothing of the program's own classes.
 *
 * A plug-in is a DLL in the "plugins" folder beside Tilescape.exe. It brings one live element for
 * the desktop: a borderless top-level window (the form, extended style WS_EX_TOOLWINDOW, no owner)
 * holding one child window (the control), the form as large as the control.
 *
 * Exports, by name and undecorated (list them in a .def file), calling convention TSPLUGIN_CALL:
 *   GetName     the display name; the text stays valid while the library is loaded. Called alone
 *               when the program lists the plug-ins (the library is loaded, asked and freed).
 *   InitPlug    builds the form and the control, marks the control with its form (below), calls
 *               FillPlug and sizes the form to the control. Does not show the form.
 *   GetForm     the form made by InitPlug.
 *   GetControl  the control made by InitPlug.
 *   FillPlug    (re)reads the plug-in's settings through ReadIniTQPlug and applies them; the program
 *               never calls it.
 *   FreePlug    stops all activity, writes the settings through WriteIniTQPlug, destroys the
 *               control and the form and releases everything the plug-in created.
 *
 * The mark: the control carries its form's window handle as the window property named
 * TSPLUGIN_TAG_PROPERTY (SetPropW(control, TSPLUGIN_TAG_PROPERTY, (HANDLE)form)); remove it before
 * the control is destroyed. The program finds the element by it and subclasses the control's window
 * to handle the mouse on it as on a tile (dragging, docking, grouping): the plug-in's own window
 * procedure sees every message first, then the program handles the left button and the pointer's
 * moves (it captures the mouse on a left press until the release). A plug-in that acts on a plain
 * left press still gets it; a Shift+left press and drag moves the element. A plain left press on the
 * control is the plug-in's alone: it opens or closes no group of the program's.
 *
 * A plug-in that keeps other programs' windows hidden (a pager showing another desktop) sets the
 * property TSPLUGIN_HOLDS_WINDOWS_PROPERTY on its form for as long as it does: the program then
 * never hides that form with a group, so that the windows stay within the user's reach.
 *
 * A library that cannot be loaded, lacks one of the five exports GetName, InitPlug, GetForm,
 * GetControl and FreePlug, whose InitPlug leaves no form with the marked control in it, or that
 * faults inside a call, is reported to the user by file name and unloaded; windows of its classes
 * left on the program's thread are destroyed and its classes unregistered before it is freed.
 *
 * Calling order of one load: InitPlug, GetForm, GetControl; the program places and shows the form;
 * later, once, FreePlug, then the library is freed. Everything runs on the program's main thread.
 * No C++ exception and no longjmp may leave an export.
 */
#ifndef TILESCAPE_PLUGIN_H
#define TILESCAPE_PLUGIN_H

#include <windows.h>

/* <windows.h> (through winspool.h) names the printer function GetForm as a macro, GetFormW with
 * UNICODE defined; it would rename this interface's export. */
#ifdef GetForm
#undef GetForm
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define TSPLUGIN_CALL __cdecl
#define TSPLUGIN_TAG_PROPERTY L"Tilescape.PlugInForm"
#define TSPLUGIN_HOLDS_WINDOWS_PROPERTY L"Tilescape.HoldsWindows"

/* The plug-in's exports, as the program looks them up. */
typedef const wchar_t*(TSPLUGIN_CALL* TsGetNameProc)(void);
typedef void(TSPLUGIN_CALL* TsInitPlugProc)(HWND applicationWindow);
typedef HWND(TSPLUGIN_CALL* TsGetFormProc)(void);
typedef HWND(TSPLUGIN_CALL* TsGetControlProc)(void);
typedef void(TSPLUGIN_CALL* TsFillPlugProc)(void);
typedef void(TSPLUGIN_CALL* TsFreePlugProc)(void);

/* tqplugini.dll, beside Tilescape.exe: the plug-ins' settings, kept in the current theme's
 * MODULES.INI (the program publishes the theme folder in the environment variable TLXSCPATH).
 * Sections are passed with their brackets ("[TQVWM]"); section and key names match without regard
 * to letter case. Every value is text. ReadIniTQPlug returns the stored value, or an empty text when
 * there is none; the text is the calling thread's and stays valid until its next call: copy it at
 * once. */
typedef const wchar_t*(TSPLUGIN_CALL* TsReadIniTQPlugProc)(const wchar_t* section, const wchar_t* key);
typedef void(TSPLUGIN_CALL* TsWriteIniTQPlugProc)(const wchar_t* section, const wchar_t* key,
                                                  const wchar_t* value);

#ifdef TSPLUGIN_DECLARE_SETTINGS_IMPORTS
/* For a plug-in that links tqplugini's import library. */
__declspec(dllimport) const wchar_t* TSPLUGIN_CALL ReadIniTQPlug(const wchar_t* section, const wchar_t* key);
__declspec(dllimport) void TSPLUGIN_CALL
    WriteIniTQPlug(const wchar_t* section, const wchar_t* key, const wchar_t* value);
#endif

#ifdef __cplusplus
}
#endif

#endif /* TILESCAPE_PLUGIN_H */
