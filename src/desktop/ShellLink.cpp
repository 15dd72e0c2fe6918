/*
 * Writes .lnk files through the shell's COM link object and keeps the start-up shortcut in step
 * with a setting. SetAutoRun compares the setting with whether the link file exists, and only a
 * mismatch leads to CreateShellLink or a delete. A link that is already there is not opened, so
 * its target stays as it was.
 */
#include "desktop/ShellLink.h"

#include "base/Paths.h"
#include "desktop/SpecialFolders.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

namespace desktop {

namespace {

// The shell link object is a COM object: the calling thread may or may not have COM ready.
struct ComScope {
    // S_FALSE, for a thread that already has COM ready, is a success and still needs its
    // CoUninitialize. RPC_E_CHANGED_MODE is a failure and must not be balanced, yet the COM
    // already running on the thread can be used.
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~ComScope() {
        if (SUCCEEDED(result))
            CoUninitialize();
    }
};

} // namespace

bool CreateShellLink(std::wstring_view target, std::wstring_view link, std::wstring_view description) {
    // Declared before the ComPtrs so that it is destroyed last, after they have released their
    // objects.
    ComScope com;
    Microsoft::WRL::ComPtr<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shellLink.GetAddressOf()))))
        return false;
    std::wstring targetText(target), descriptionText(description), linkText(link);
    if (FAILED(shellLink->SetPath(targetText.c_str())) ||
        FAILED(shellLink->SetDescription(descriptionText.c_str())))
        return false;
    Microsoft::WRL::ComPtr<IPersistFile> file;
    if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.GetAddressOf()))))
        return false;
    return SUCCEEDED(file->Save(linkText.c_str(), TRUE));
}

std::wstring AutoRunLinkPath() {
    return GetSpecialFolder(L"Startup", false) + L"Tilescape.lnk";
}

bool SetAutoRun(bool runAtStartup, std::wstring_view programPath) {
    try {
        std::wstring link = AutoRunLinkPath();
        bool present = base::FileExists(link);
        if (runAtStartup && !present) {
            // A fresh profile may not have its Startup folder yet.
            SHCreateDirectoryExW(nullptr, base::FolderOf(link).c_str(), nullptr);
            // The result of creating the folder is not checked: if it is still missing, the save
            // in here fails.
            return CreateShellLink(programPath, link, L"Tilescape");
        }
        if (!runAtStartup && present)
            return DeleteFileW(link.c_str()) != FALSE;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace desktop
