// The document types list TlXAppExt.ini beside the program: every line that begins with "." is a
// type (the extension, "=", a description), numbered from 0 in file order. A document-type tile
// stores code 100 + that number.
#pragma once

#include <string>
#include <vector>

namespace tiles {

struct DocumentType {
    std::wstring extension;
    std::wstring description;
};

// The types in file order; none when the file is missing.
std::vector<DocumentType> ReadDocumentTypes(const std::wstring& path);

// GetExt: the extension of type `code` (100..253) into `extension`. A missing file empties it; a
// code past the last type leaves it as it was.
void GetExt(const std::wstring& path, int code, std::wstring& extension);

// Program folder + "TlXAppExt.ini".
std::wstring DocumentTypesPath();

} // namespace tiles
