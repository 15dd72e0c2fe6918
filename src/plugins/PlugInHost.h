// The plug-in host: the list of plug-in libraries in the program's plugins folder, loading one
// (its element built by the library) and unloading it again. A library that cannot be loaded, lacks
// one of its exports or fails while it builds its element is reported through the site and left
// unloaded; the program goes on without it. Where the element lives on the desktop is the
// program's business (PlugInSite).
#pragma once

#include "plugins/TilescapePlugin.h"
#include "ui/Control.h"

#include <windows.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plugins {

// One library found in the plugins folder.
struct TPlugIns {
    std::wstring Name;     // what GetName gave
    std::wstring FileName; // without folder
    HWND Form = nullptr;   // while loaded
    HWND Control = nullptr;
    HMODULE Handle = nullptr; // the loaded library, none when not loaded
    TsFreePlugProc FreeProc = nullptr;

    bool Loaded() const { return Handle != nullptr; }
};

// The menu caption of a plug-in, and its key everywhere: "Name (FileName)".
std::wstring Caption(const TPlugIns& plugIn);

// Why a library could not be used; the message names the file.
enum class PlugInFailure { NotLoadable, MissingExport, InitFailed, Crashed };
std::wstring FailureText(std::wstring_view fileName, PlugInFailure failure, std::wstring_view detail = {});
// The message for a plug-in left out because the last run ended in its code.
std::wstring LeftOutText(std::wstring_view fileName);

// The program around the host.
class PlugInSite {
  public:
    virtual HWND ApplicationWindow() const = 0;
    // A library could not be used; the text is for the user.
    virtual void ReportPlugInFailure(const std::wstring& text) = 0;
    // The left button and the pointer on a plug-in's control, as on a tile. form: the element.
    virtual void PlugInMouseDown(HWND form, ui::ShiftState shift) = 0;
    virtual void PlugInMouseMove(HWND form, ui::ShiftState shift) = 0;
    virtual void PlugInMouseUp(HWND form, ui::ShiftState shift) = 0;

  protected:
    ~PlugInSite() = default;
};

class PlugInHost {
  public:
    // folder: the plugins folder, without trailing backslash.
    PlugInHost(PlugInSite& site, std::wstring folder);
    ~PlugInHost();
    PlugInHost(const PlugInHost&) = delete;
    PlugInHost& operator=(const PlugInHost&) = delete;

    // FillPlugMnu's scan: every loaded plug-in is unloaded, then the list is made again from the
    // libraries in the folder (each loaded only to ask GetName). A file that is no usable plug-in
    // is left out of the list and kept among the rejected ones; it is reported once a run, not at
    // every scan. The lists are in the order of the file names.
    void Scan();

    // A library of the last scan that is no usable plug-in, and why in a few words. `retry`: one
    // left out (LeaveOut) that the user may ask for again (TryAgain).
    struct Rejected {
        std::wstring fileName;
        std::wstring reason;
        bool retry = false;
    };
    const std::vector<Rejected>& RejectedFiles() const { return rejected_; }

    // A library that the last run ended in (the plug-in journal's note): the scans leave it out,
    // telling the user once, until TryAgain, which scans it again; true when it is then a plug-in.
    void LeaveOut(const std::wstring& fileName);
    bool TryAgain(const std::wstring& fileName);
    // Whether the plug-in of this caption ("Name (FileName)") is left out.
    bool IsLeftOut(std::wstring_view caption) const;

    std::vector<TPlugIns>& List() { return list_; }
    const std::vector<TPlugIns>& List() const { return list_; }
    // The plug-in with this caption (letter case aside), or null.
    TPlugIns* FindByCaption(std::wstring_view caption);

    // The common loading steps: the library loaded, its element built, the control's mouse taken
    // over. False (reported, nothing left loaded) when the library cannot be used.
    bool Load(TPlugIns& plugIn);
    // FreePlug, the library freed. A failure inside FreePlug is reported; the library is freed all
    // the same.
    void Unload(TPlugIns& plugIn);
    // FreeAllPlug: every loaded plug-in from last to first, then the list emptied.
    void FreeAll();

  private:
    PlugInSite& site_;
    std::wstring folder_;
    std::vector<TPlugIns> list_;
    std::vector<Rejected> rejected_;
    std::set<std::wstring> told_;    // lower-case file names already reported this run
    std::set<std::wstring> leftOut_; // lower-case file names

    void ScanFile(const std::wstring& file);
    void Reject(const std::wstring& file, std::wstring reason, const std::wstring& message,
                bool retry = false);
};

// The mouse handling the program attaches to a plug-in's control: the left button and moves go to
// the site as well as to the plug-in. Exposed for tests.
bool AttachControlMouse(HWND control, PlugInSite& site);
void DetachControlMouse(HWND control);

} // namespace plugins
