/*
 * Reads the document types list and turns a tile's code into a file extension. GetExt parses the
 * file anew at each call, so a code follows the current order of the lines.
 */
#include "tiles/DocumentTypes.h"

#include "base/FileBytes.h"
#include "base/Text.h"
#include "base/Paths.h"

namespace tiles {

std::vector<DocumentType> ReadDocumentTypes(const std::wstring& path) {
    constexpr std::uint64_t MaxListBytes = 1024 * 1024;
    std::vector<DocumentType> types;
    std::optional<std::vector<std::uint8_t>> bytes = base::ReadFileBytes(path, MaxListBytes);
    if (!bytes)
        return types;
    std::wstring text =
        base::DecodeFileText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    for (const std::wstring& line : base::SplitLines(text)) {
        if (line.empty() || line[0] != L'.')
            continue;
        size_t equals = line.find(L'=');
        DocumentType type;
        // Without an equals sign, find gives npos and substr takes the whole line, leaving the
        // description empty.
        type.extension = base::Trim(line.substr(0, equals));
        if (equals != std::wstring::npos)
            type.description = base::Trim(line.substr(equals + 1));
        types.push_back(std::move(type));
    }
    return types;
}

void GetExt(const std::wstring& path, int code, std::wstring& extension) {
    if (!base::FileExists(path)) {
        extension.clear();
        return;
    }
    std::vector<DocumentType> types = ReadDocumentTypes(path);
    int index = code - 100;
    // Code 102 gives index 2, the third type. A code below 100 leaves the caller's extension
    // alone, as does an existing file that yields no types.
    if (index >= 0 && index < static_cast<int>(types.size()))
        extension = types[static_cast<size_t>(index)].extension;
}

std::wstring DocumentTypesPath() {
    return base::ProgramFolder() + L"TlXAppExt.ini";
}

} // namespace tiles
