#include "desktop/SystemVersion.h"

#include <windows.h>

namespace desktop {

namespace {

SystemVersion& Stored() {
    // Read on first use too, so that a caller that runs before InitSystemVersion still gets the
    // real system rather than a made-up default.
    static SystemVersion version = ReadSystemVersion();
    return version;
}

} // namespace

SystemVersion ReadSystemVersion() {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    SystemVersion version;
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
        return version;
    version.platformId = info.dwPlatformId;
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.build = info.dwBuildNumber;
    version.servicePack = info.szCSDVersion;
    return version;
}

void InitSystemVersion() {
    Stored() = ReadSystemVersion();
}

const SystemVersion& CurrentSystemVersion() {
    return Stored();
}

void SetSystemVersion(const SystemVersion& version) {
    Stored() = version;
}

bool IsWindowsNT() {
    return Stored().platformId == VER_PLATFORM_WIN32_NT;
}

bool IsWindowsXP() {
    return Stored().major == 5 && Stored().minor == 1;
}

} // namespace desktop
