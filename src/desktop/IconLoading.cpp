/*
 * Loads one icon of a wanted size and depth, either from an icon file or from the first icon group
 * of a module. Both routes run the same steps: get the directory, parse it, choose an entry, fetch
 * that entry's image and build the icon from it. They differ in where the bytes come from: the
 * file route reads ranges into buffers, the module route looks at resources in the loaded module.
 * Any step that fails yields an empty icon.
 */
#include "desktop/IconLoading.h"

#include "base/FileBytes.h"
#include "desktop/IconDirectory.h"

#include <string>

namespace desktop {

namespace {

// Both routes end here, so no image reaches the system without the plausibility check. The size is
// passed on as the wanted width and height.
ui::UniqueIcon CreateIconFromImage(std::span<const uint8_t> image, int size) {
    if (!IsPlausibleIconImage(image))
        return ui::UniqueIcon();
    // The system does not modify the bytes; the parameter is only declared writable.
    auto* bits = const_cast<BYTE*>(image.data());
    return ui::UniqueIcon(CreateIconFromResourceEx(bits, static_cast<DWORD>(image.size()), TRUE, 0x30000,
                                                   size, size, LR_DEFAULTCOLOR));
}

// The bytes of one resource, with the size the module states for it.
std::span<const uint8_t> ResourceBytes(HMODULE module, HRSRC resource) {
    // A null resource is accepted, so the result of FindResourceW can be passed straight in. The
    // span returned points into the module and must not be used once the module is released.
    if (!resource)
        return {};
    DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0)
        return {};
    return {static_cast<const uint8_t*>(data), size};
}

BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* first = reinterpret_cast<std::wstring*>(found);
    // Numeric identifiers come as small integers, names as text; "#n" is how FindResource takes a
    // number written as text, so both forms can be kept in one string.
    *first =
        IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name);
    // FALSE ends the enumeration after the first name. EnumResourceNamesW then reports failure
    // too, so the caller tests whether a name was stored, not the return value.
    return FALSE;
}

} // namespace

ui::UniqueIcon LoadIconFromIconFile(std::wstring_view path, int size, int depth) {
    base::FileRangeReader file(path);
    if (!file.IsOpen())
        return ui::UniqueIcon();
    std::optional<std::vector<uint8_t>> header = file.Read(0, kIconHeaderSize);
    if (!header)
        return ui::UniqueIcon();
    std::optional<uint16_t> count = ParseIconHeader(*header);
    if (!count)
        return ui::UniqueIcon();
    // Read checks the directory's length against the file before anything is allocated.
    std::optional<std::vector<uint8_t>> directory = file.Read(0, kIconHeaderSize + kFileEntrySize * *count);
    if (!directory)
        return ui::UniqueIcon();
    std::optional<std::vector<IconDirectoryEntry>> entries = ParseIconDirectory(*directory, IconSource::File);
    if (!entries)
        return ui::UniqueIcon();
    // There is no nearest match: if no entry has this width and depth, the result is empty and any
    // fallback is up to the caller.
    std::optional<size_t> chosen = ChooseIconEntry(*entries, size, depth, IconSource::File);
    if (!chosen)
        return ui::UniqueIcon();
    const IconDirectoryEntry& entry = (*entries)[*chosen];
    // The length comes from the file, so it is bounded before a buffer of that size is asked for.
    if (entry.bytesInResource == 0 || entry.bytesInResource > kMaxIconImageBytes)
        return ui::UniqueIcon();
    std::optional<std::vector<uint8_t>> image = file.Read(entry.imageOffsetOrId, entry.bytesInResource);
    if (!image)
        return ui::UniqueIcon();
    return CreateIconFromImage(*image, size);
}

ui::UniqueIcon LoadIconFromModule(std::wstring_view path, int size, int depth) {
    std::wstring file(path);
    // Loaded as data, the module gives access to its resources without running its code.
    base::UniqueModule module(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        return ui::UniqueIcon();
    std::wstring group;
    EnumResourceNamesW(module.get(), RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&group));
    if (group.empty())
        return ui::UniqueIcon();
    std::span<const uint8_t> directory =
        ResourceBytes(module.get(), FindResourceW(module.get(), group.c_str(), RT_GROUP_ICON));
    // If the group was not found, the span is empty, the header check fails and no entries come
    // back.
    std::optional<std::vector<IconDirectoryEntry>> entries =
        ParseIconDirectory(directory, IconSource::Module);
    if (!entries)
        return ui::UniqueIcon();
    std::optional<size_t> chosen = ChooseIconEntry(*entries, size, depth, IconSource::Module);
    if (!chosen)
        return ui::UniqueIcon();
    // Nothing is lost in the cast: for modules ParseIconDirectory filled this field from a 16-bit
    // value.
    WORD id = static_cast<WORD>((*entries)[*chosen].imageOffsetOrId);
    std::span<const uint8_t> image =
        ResourceBytes(module.get(), FindResourceW(module.get(), MAKEINTRESOURCEW(id), RT_ICON));
    // This size is the one the module states for the resource, not the directory entry's
    // bytesInResource.
    if (image.empty() || image.size() > kMaxIconImageBytes)
        return ui::UniqueIcon();
    // The image still lies in the module's memory, so the icon must be made before the module is
    // released on return.
    return CreateIconFromImage(image, size);
}

} // namespace desktop
