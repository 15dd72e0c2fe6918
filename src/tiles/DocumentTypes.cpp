#include "tiles/DocumentTypes.h"

#include "shell/FileBytes.h"
#include "shell/Text.h"
#include "shell/desktop/Paths.h"

namespace tiles {

std::vector<DocumentType> ReadDocumentTypes(const std::wstring& path) {
    constexpr std::uint64_t MaxListBytes = 1024 * 1024;
    std::vector<DocumentType> types;
    std::optional<std::vector<std::uint8_t>> bytes = shell::ReadFileBytes(path, MaxListBytes);
    if (!bytes)
        return types;
    std::wstring text =
        shell::DecodeFileText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    for (const std::wstring& line : shell::SplitLines(text)) {
        if (line.empty() || line[0] != L'.')
            continue;
        size_t equals = line.find(L'=');
        DocumentType type;
        type.extension = shell::Trim(line.substr(0, equals));
        if (equals != std::wstring::npos)
            type.description = shell::Trim(line.substr(equals + 1));
        types.push_back(std::move(type));
    }
    return types;
}

void GetExt(const std::wstring& path, int code, std::wstring& extension) {
    if (!shell::FileExists(path)) {
        extension.clear();
        return;
    }
    std::vector<DocumentType> types = ReadDocumentTypes(path);
    int index = code - 100;
    if (index >= 0 && index < static_cast<int>(types.size()))
        extension = types[static_cast<size_t>(index)].extension;
}

std::wstring DocumentTypesPath() {
    return shell::ProgramFolder() + L"TlXAppExt.ini";
}

} // namespace tiles
