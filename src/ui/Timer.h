// A timer on the user-interface thread that calls a function every interval while enabled.
#pragma once

#include <functional>

namespace ui {

class Timer {
public:
    Timer(unsigned intervalMs, std::function<void()> onTick, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetEnabled(bool enabled);
    bool Enabled() const { return id_ != 0; }
    void SetInterval(unsigned intervalMs);

private:
    unsigned interval_;
    std::function<void()> onTick_;
    unsigned long long id_ = 0;
};

} // namespace ui
