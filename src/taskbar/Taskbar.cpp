#include "taskbar/Taskbar.h"

namespace taskbar {

struct Taskbar::Impl {};

Taskbar::Taskbar(TaskbarHost& host) : host_(host), impl_(std::make_unique<Impl>()) {}
Taskbar::~Taskbar() = default;

void Taskbar::LoadSettings(const std::wstring&, SIZE) {}
bool Taskbar::SaveSettings(const std::wstring&, int) const {
    return false;
}
void Taskbar::Start() {}
void Taskbar::Stop() {}
bool Taskbar::Running() const {
    return false;
}
void Taskbar::Tick() {}
void Taskbar::ToggleTray() {}
void Taskbar::OnTaskbarCreated() {}
void Taskbar::OnTaskTileDrop(std::intptr_t) {}
std::vector<TaskView> Taskbar::Tasks() const {
    return {};
}
HWND Taskbar::TrayForm() const {
    return nullptr;
}

void ReturnParkedWindowsNow() noexcept {}

} // namespace taskbar
