// The desktop hook library's shared block as the tests see it: the library keeps its install
// count there for as long as any process has it loaded (Wine's desktop process keeps it for the
// whole session), so a program ended by a kill leaves its count behind for the tests after it.
#pragma once

#include "base/Handles.h"
#include "hook/SharedBlock.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <optional>

namespace testing_support {

// The desktop hook's shared block; none while no copy of the hook library is loaded.
inline std::optional<hook::SharedBlock> HookBlock() {
    base::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, hook::SharedBlockName));
    if (!mapping)
        return std::nullopt;
    std::optional<hook::SharedBlock> block;
    if (const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(hook::SharedBlock))) {
        block.emplace();
        std::memcpy(&*block, view, sizeof(hook::SharedBlock));
        UnmapViewOfFile(view);
    }
    return block;
}

inline int InstallCount(const std::optional<hook::SharedBlock>& block) {
    return block ? block->installCount : 0;
}

// Writes the block back as it was; a block made since keeps its message number.
inline void PutHookBlockBack(const std::optional<hook::SharedBlock>& before) {
    base::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_WRITE, FALSE, hook::SharedBlockName));
    if (!mapping)
        return;
    if (void* view = MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(hook::SharedBlock))) {
        hook::SharedBlock block = before.value_or(hook::SharedBlock{});
        if (!before) // the first install of the session made the block: it keeps its message number
            std::memcpy(&block.monitorMessage,
                        static_cast<const char*>(view) + offsetof(hook::SharedBlock, monitorMessage),
                        sizeof block.monitorMessage);
        std::memcpy(view, &block, sizeof block);
        UnmapViewOfFile(view);
    }
}

} // namespace testing_support
