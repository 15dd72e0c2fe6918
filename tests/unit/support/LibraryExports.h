// A library's export by name, as the function type the test calls it through.
#pragma once

#include <windows.h>

namespace testing_support {

template <class Function> Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace testing_support
