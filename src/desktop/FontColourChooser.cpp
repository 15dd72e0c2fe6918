/*
 * Wraps the system's font and colour dialogs: each function loads the current choice into the
 * request, shows the dialog and turns the result back into the program's own values, or returns
 * none.
 */
#include "desktop/FontColourChooser.h"

#include <commdlg.h>

namespace desktop {

std::wstring FontButtonCaption(const std::wstring& name, int size) {
    return name + L" (" + std::to_wstring(size) + L")";
}

std::optional<FontChoice> ChooseTextFont(HWND owner, const FontChoice& current, int dpi) {
    LOGFONTW font{};
    // Negative asks for character height, not cell height: 8 points at 96 dpi give -11.
    font.lfHeight = -MulDiv(current.size, dpi, 72);
    font.lfWeight = current.bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = current.italic ? TRUE : FALSE;
    lstrcpynW(font.lfFaceName, current.name.c_str(), LF_FACESIZE);
    CHOOSEFONTW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpLogFont = &font;
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFontW(&request))
        return std::nullopt;
    FontChoice chosen;
    chosen.name = font.lfFaceName;
    // The dialog answers in tenths of a point, so 105 becomes 10: fractions are dropped.
    chosen.size = request.iPointSize / 10;
    chosen.bold = font.lfWeight >= FW_BOLD;
    chosen.italic = font.lfItalic != 0;
    return chosen;
}

std::optional<COLORREF> ChooseColour(HWND owner, COLORREF current) {
    // Static because the dialog writes the user's sixteen custom colours back here.
    static COLORREF custom[16] = {};
    CHOOSECOLORW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.rgbResult = current;
    request.lpCustColors = custom;
    request.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&request))
        return std::nullopt;
    return request.rgbResult;
}

} // namespace desktop
