// The main tile until the tile control arrives: a plain control of the main tile's size showing
// the theme's main tile texture (or a plain face) and its caption. Right button: the main menu.
#pragma once

#include "ui/Control.h"
#include "ui/DibBitmap.h"

#include <string>

namespace shell {

class MainTilePlaceholder : public ui::Control {
  public:
    explicit MainTilePlaceholder(HWND parent);

    // Reads the main tile's texture, caption and position from the theme's tile list; returns the
    // position the main window takes.
    POINT LoadFromTheme(const std::wstring& themeFolder);
    // The texture, empty when the theme has none; its key-coloured pixels shape the main window.
    const ui::DibBitmap& Texture() const { return texture_; }
    // The blended (half-white) face the Win+H blink shows.
    void SetBlended(bool blended);

  protected:
    void Paint(HDC dc, const RECT& client) override;

  private:
    ui::DibBitmap texture_;
    std::wstring caption_ = L"Tilescape";
    bool blended_ = false;
};

} // namespace shell
