// Zip archives written entry by entry, for the cases no honest zip tool produces: hostile names,
// sizes that lie, encrypted entries, and zip bombs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct CraftedEntry {
    CraftedEntry(std::string name, std::string data, std::optional<uint64_t> declaredSize = std::nullopt,
                 uint64_t zeroBytes = 0, const char* password = nullptr)
        : name(std::move(name)), data(std::move(data)), declaredSize(declaredSize), zeroBytes(zeroBytes),
          password(password) {}

    std::string name;
    std::string data;
    // The entry's headers claim this uncompressed size (with the CRC of the real data) instead
    // of the true one.
    std::optional<uint64_t> declaredSize;
    // Appended to data as this many zero bytes, deflated piece by piece.
    uint64_t zeroBytes;
    const char* password;
};

void WriteCraftedArchive(const std::wstring& path, const std::vector<CraftedEntry>& entries);

} // namespace testing_support
