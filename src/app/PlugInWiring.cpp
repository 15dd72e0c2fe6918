// The main window's part in the plug-ins: the scan of the plugins folder, loading and unloading
// from the Plugins submenu, the theme's plug-ins restored from its TQPLUG.INI, and their elements
// kept among the tiles.
#include "app/MainWindow.h"

#include "base/Log.h"
#include "base/Text.h"

#include "desktop/MessageBoxes.h"
#include "tiles/PlugInList.h"
#include "ui/StatusWindow.h"

#include <optional>
#include <vector>

namespace app {

using namespace desktop;

void TTILESCAPE::FillPlugMnu() {
    FreeAllPlug();
    plugIns_->Scan();
}

void TTILESCAPE::FreeAllPlug() {
    // The elements leave the list first: their forms go with the plug-ins.
    std::vector<const tiles::TAppBtn*> elements;
    for (const auto& entry : desk_->Tiles().Entries())
        if (entry->IsPlugIn())
            elements.push_back(entry.get());
    for (const tiles::TAppBtn* entry : elements)
        desk_->RemovePlugIn(*entry);
    plugIns_->FreeAll();
}

void TTILESCAPE::ReportPlugInFailure(const std::wstring& text) {
    base::Log(text);
    ShowWarning(text);
}

void TTILESCAPE::MnuLoadPlug(const std::wstring& caption) {
    plugins::TPlugIns* plugIn = plugIns_->FindByCaption(caption);
    if (!plugIn)
        return;
    if (!plugIn->Loaded()) {
        tiles::TileRecord record;
        record.NumBtn = desk_->FreeNumber();
        record.Stick2 = -1;
        record.Stick2Dock = false;
        record.Visib = true;
        if (!plugIns_->Load(*plugIn))
            return;
        // Where a user looks for it: beside the main dock, over no other tile.
        RECT form{};
        GetWindowRect(plugIn->Form, &form);
        const POINT at = desk_->PlaceBesideMainDock({form.right - form.left, form.bottom - form.top});
        record.PosX = at.x;
        record.PosY = at.y;
        desk_->AddPlugIn(plugIn->Form, plugins::Caption(*plugIn), record, true);
        return;
    }
    bool docked = false;
    if (tiles::TAppBtn* entry = desk_->FindPlugIn(plugins::Caption(*plugIn))) {
        desk_->ReleaseStuckTo(entry->record.NumBtn);
        docked = entry->record.Stick2Dock;
        desk_->RemovePlugIn(*entry);
    }
    plugIns_->Unload(*plugIn);
    if (docked)
        desk_->RestackMainDock();
}

void TTILESCAPE::MnuTryPlugAgain(const std::wstring& fileName) {
    if (!plugIns_->TryAgain(fileName))
        return;
    for (const plugins::TPlugIns& plugIn : plugIns_->List())
        if (base::EqualsIgnoreCase(plugIn.FileName, fileName)) {
            MnuLoadPlug(plugins::Caption(plugIn));
            return;
        }
}

void TTILESCAPE::RestorePlugIns() {
    const std::wstring path = session_.ThemeFolder + L"\\TQPLUG.INI";
    std::optional<std::vector<tiles::PlugInModule>> modules = tiles::ReadPlugInModules(path);
    // A list that is there but could not be read is not written over.
    PlugInListWritable = modules.has_value();
    if (!modules || modules->empty())
        return;
    tiles::NumberUnnumberedModules(*modules, desk_->Numbers());
    LeftOutModules.clear();
    ui::StatusWindow::Show(L"Loading Plugins ...");
    // The plug-ins that are gone are told in one box once every other one is up, so that a quit
    // while the box is open saves them all.
    std::vector<std::wstring> missing;
    for (const tiles::PlugInModule& module : *modules) {
        if (plugIns_->IsLeftOut(module.name)) {
            LeftOutModules.push_back(module);
            continue;
        }
        plugins::TPlugIns* plugIn = plugIns_->FindByCaption(module.name);
        if (!plugIn) {
            missing.push_back(module.name);
            desk_->ReleaseStuckTo(module.NumBtn);
            continue;
        }
        // A plug-in is loaded at most once; one that cannot start was reported by the host.
        if (plugIn->Loaded() || !plugIns_->Load(*plugIn)) {
            if (!plugIn->Loaded())
                desk_->ReleaseStuckTo(module.NumBtn);
            continue;
        }
        RECT form{};
        GetWindowRect(plugIn->Form, &form);
        const POINT at = tiles::PlacePlugIn(module, SIZE{form.right - form.left, form.bottom - form.top},
                                            desk_->Fit(), desk_->MainTileShift());
        tiles::TileRecord record;
        record.NumBtn = module.NumBtn;
        record.Stick2 = module.Stick2;
        record.Stick2Dock = module.Stick2Dock;
        record.Visib = module.Visib;
        record.PosX = at.x;
        record.PosY = at.y;
        desk_->AddPlugIn(plugIn->Form, module.name, record, true);
    }
    ui::StatusWindow::Close();
    if (!missing.empty())
        ShowWarning(tiles::MissingPlugInsMessage(missing));
}

} // namespace app
