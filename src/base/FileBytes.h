// Whole-file reads and writes: settings files, pictures, font resources. A write replaces the
// target only once all bytes are on disk, so a failed write leaves the old file whole.
#pragma once

#include "base/Handles.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace base {

// What WriteFileReplacing adds to the target's name for the file it writes first.
inline constexpr wchar_t ReplacingSuffix[] = L".tlxnew";

// The file's bytes; none when it cannot be read or is larger than maxBytes.
std::optional<std::vector<uint8_t>> ReadFileBytes(std::wstring_view path, uint64_t maxBytes);

// Writes beside the target (under the target's name with ReplacingSuffix added) first and then
// moves over it, so a failed write leaves the old file.
// Returns 0, or the system error code of the step that failed.
unsigned long WriteFileReplacing(std::wstring_view path, std::span<const uint8_t> bytes);

// Reads ranges of one open file, refusing any range that lies past its end.
class FileRangeReader {
  public:
    explicit FileRangeReader(std::wstring_view path);
    FileRangeReader(const FileRangeReader&) = delete;
    FileRangeReader& operator=(const FileRangeReader&) = delete;

    bool IsOpen() const;
    uint64_t Size() const { return size_; }
    std::optional<std::vector<uint8_t>> Read(uint64_t offset, uint64_t count) const;

  private:
    base::UniqueFile file_;
    uint64_t size_ = 0;
};

} // namespace base
