// A tile on its own host window, with the program's icon loaders, and ways to read its pixels.
#pragma once

#include "Composants/LumeBtn.h"
#include "desktop/IconLoading.h"
#include "support/TempFolder.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lume_btn_test {

inline std::wstring Notepad() {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\system32\\notepad.exe";
}

inline std::wstring TestData(const wchar_t* name) {
    return testing_support::TestDataFolder() + L"\\" + name;
}

// A bold font so that the text has pixels of the pure text colour.
inline composants::TileFont BoldFont(COLORREF color) {
    composants::TileFont font = composants::DefaultTileFont();
    font.description.lfHeight = -15;
    font.description.lfWeight = FW_BOLD;
    font.color = color;
    return font;
}

class TileTest : public testing::Test {
  protected:
    void SetUp() override {
        composants::SetIconLoaders({desktop::LoadIconFromIconFile, desktop::LoadIconFromModule});
        tile = std::make_unique<composants::TLumeBtn>(host.get());
    }

    // What the tile paints, through the same paint that reaches the screen.
    ui::DibBitmap Render() {
        RECT client{};
        GetClientRect(tile->Handle(), &client);
        ui::DibBitmap pixels(client.right, client.bottom);
        SendMessageW(tile->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(pixels.Dc()), PRF_CLIENT);
        return pixels;
    }

    SIZE TileSize() const { return {tile->Width(), tile->Height()}; }
    SIZE HostSize() const {
        RECT bounds{};
        GetWindowRect(host.get(), &bounds);
        return {bounds.right - bounds.left, bounds.bottom - bounds.top};
    }

    ui::UniqueWindow host = ui_test::PlainWindow({200, 200, 400, 400});
    std::unique_ptr<composants::TLumeBtn> tile;
};

} // namespace lume_btn_test
