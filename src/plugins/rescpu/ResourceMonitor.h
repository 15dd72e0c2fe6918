// The resource monitor's windows: a borderless form holding the monitor control, its sampling
// timer, hint, menu, face and frame pictures and the "Defrag Memory" run. Everything it creates is
// released when it is destroyed.
#pragma once

#include "plugins/rescpu/MonitorModel.h"
#include "plugins/rescpu/PluginSettings.h"
#include "ui/DibBitmap.h"
#include "ui/Handles.h"

#include <memory>
#include <string>
#include <vector>

namespace rescpu {

class ResourceMonitor {
  public:
    // Creates the hidden form and the control (not sampling yet), marks the control with its form
    // and applies the stored settings. Throws when the windows cannot be made.
    explicit ResourceMonitor(HMODULE module);
    ~ResourceMonitor();
    ResourceMonitor(const ResourceMonitor&) = delete;
    ResourceMonitor& operator=(const ResourceMonitor&) = delete;

    HWND Form() const { return form_.get(); }
    HWND Control() const { return control_.get(); }

    // Reads the settings section again and applies it (transparency aside).
    void FillSettings();
    // Stops sampling and writes the settings section.
    void SaveSettings();
    // The form takes the control's size.
    void FitForm();
    void ApplyStoredTransparency();

    void SetStart(bool start);
    void SetTransparent(bool transparent);
    void SetTexture(const std::wstring& texture);
    void SetFast(bool fast);
    void RunCommand(int command);

  private:
    static LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void Resize(int width, int height);
    void UpdateFont();
    void RenderFace();
    void ComposeFrame();
    void Present();
    void Repaint();
    void Tick();
    void SetHint(const std::wstring& hint);
    void ShowMenu(POINT at);
    void StartDefrag();
    void DefragStep();
    void EndDefrag();
    std::wstring TexturePath() const;

    HMODULE module_;
    PluginSettings store_;
    MonitorSettings settings_;
    bool start_ = false;
    ui::UniqueWindow form_;
    ui::UniqueWindow control_;
    ui::UniqueWindow tooltip_;
    std::wstring hint_; // as the tooltip shows it: lines joined by CR LF
    ui::UniqueFont font_;
    ui::DibBitmap texture_;
    ui::DibBitmap background_;
    ui::DibBitmap frame_;
    Graph graph_;
    CpuLoadMeter cpuMeter_;
    CpuTimes cpuTimes_; // the reading last given to the meter
    Sample sample_;
    // "Defrag Memory": the blocks taken so far and how many the run takes.
    bool defragBusy_ = false;
    int defragTarget_ = 0;
    std::uint64_t defragPhysicalKb_ = 0;
    std::vector<void*> defragBlocks_;
};

} // namespace rescpu
