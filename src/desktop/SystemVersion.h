// The running system's version, read once at start-up before any window exists, and the two
// family flags derived from it. Tests replace it to run the 9x and NT branches on one machine.
#pragma once

#include <string>

namespace desktop {

struct SystemVersion {
    unsigned long platformId = 2; // 0 Win32s, 1 the 9x family, 2 the NT family
    unsigned long major = 5;
    unsigned long minor = 1;
    unsigned long build = 0;
    std::wstring servicePack;
};

// Reads the version from the system; the program calls this once before it creates a window.
void InitSystemVersion();

// What InitSystemVersion read, or what a test set.
const SystemVersion& CurrentSystemVersion();
void SetSystemVersion(const SystemVersion& version);

// The version as the system reports it now (extended version information).
SystemVersion ReadSystemVersion();

bool IsWindowsNT();
bool IsWindowsXP();

// Sets a version for the lifetime of a scope and puts the previous one back afterwards.
class ScopedSystemVersion {
  public:
    explicit ScopedSystemVersion(const SystemVersion& version) : previous_(CurrentSystemVersion()) {
        SetSystemVersion(version);
    }
    ScopedSystemVersion(const ScopedSystemVersion&) = delete;
    ScopedSystemVersion& operator=(const ScopedSystemVersion&) = delete;
    ~ScopedSystemVersion() { SetSystemVersion(previous_); }

  private:
    SystemVersion previous_;
};

} // namespace desktop
