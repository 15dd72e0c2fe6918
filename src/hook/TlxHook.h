/* TLXHOOK.DLL, the desktop mouse hook library: its exports as the program and the library both
   see them. A system-wide mouse hook that reports left and right button releases over the bare
   desktop to the program's main window (TileNotify -2 and -1). Plain C across the boundary. */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Installs the hook on the first call (for all threads when global, otherwise for threadId) and
   counts every call that succeeds; reportValue of the first call is kept, and clicks are reported
   only while it is not 0. */
BOOL WINAPI InstallHook(BOOL global, DWORD threadId, DWORD reportValue);
/* Undoes one install; the hook leaves the system when the count drops from 1 to 0. False beyond
   the number of installs. */
BOOL WINAPI RemoveHook(void);
/* The shared block is there, the install count is above 0 and a hook handle is stored. */
BOOL WINAPI IsHookSet(void);
/* The number of the registered message "DFSHookDLLMonitorMouseMoveMessage"; 0 without the block. */
DWORD WINAPI GetMonitorMouseMoveMsg(void);
/* The hook procedure the system calls. */
LRESULT CALLBACK MouseHookCallBack(int code, WPARAM message, LPARAM data);

typedef BOOL(WINAPI* InstallHookFunction)(BOOL, DWORD, DWORD);
typedef BOOL(WINAPI* RemoveHookFunction)(void);
typedef BOOL(WINAPI* IsHookSetFunction)(void);

#ifdef __cplusplus
}
#endif
