// TWebLnk: which links are opened, the click through the opener the test sets, the hover colour.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace widget_test;

namespace {

// Records what would be opened, in place of the shell, for one test.
struct RecordedOpens {
    std::vector<std::wstring> targets;
    RecordedOpens() {
        // The lambda holds this object's address, so the opener must not outlive the object; the
        // destructor removes it.
        widgets::SetLinkOpener([this](const std::wstring& target) { targets.push_back(target); });
    }
    ~RecordedOpens() { widgets::SetLinkOpener(nullptr); }
};

} // namespace

TEST(WebLnk, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const wchar_t* link;
        bool email;
        // Accepted links come back unchanged, even an upper-case scheme, while the email flag puts
        // "mailto:" before a bare address. A line break refuses the link although its scheme is
        // allowed.
        const wchar_t* target; // empty: refused
    };
    const Case cases[] = {
        {L"http://tilescape.example.org/themes", false, L"http://tilescape.example.org/themes"},
        {L"HTTPS://example.org", false, L"HTTPS://example.org"},
        {L"mailto:someone@example.org", false, L"mailto:someone@example.org"},
        {L"someone@example.org", true, L"mailto:someone@example.org"},
        {L"C:\\windows\\system32\\cmd.exe", false, L""},
        {L"file:///C:/windows/notepad.exe", false, L""},
        {L"javascript:alert(1)", false, L""},
        {L"ftp://example.org", false, L""},
        {L"", false, L""},
        {L"http://example.org/\r\nevil", false, L""},
    };
    // The link's length is printed on failure to tell the rows apart: 0 for the empty link, 25 for
    // the one with the line break.
    for (const Case& test : cases)
        EXPECT_EQ(widgets::LinkTarget(test.link, test.email), test.target) << std::wstring(test.link).size();
}

TEST(WebLnk, ClickOpensTheLinkAndTellsTheParent) {
    // Declared before the host, so it is destroyed after it and the recorder is still in place
    // while the windows go away.
    RecordedOpens opens;
    Host host;
    // The pointer is parked away from the links before they exist, otherwise the first paint could
    // already show the hover colour.
    XInput(XMove({5, 5}));
    HWND web = host.Add(L"TWebLnk", L"WWWWWW", LNKS_WEB | WS_TABSTOP, {20, 20, 200, 40}, 8);
    HWND mail = host.Add(L"TWebLnk", L"&Mail", LNKS_EMAIL | WS_TABSTOP, {20, 60, 200, 80}, 9);
    HWND program = host.Add(L"TWebLnk", L"Run", LNKS_WEB | WS_TABSTOP, {20, 100, 200, 120}, 10);
    widgets::SetLink(web, L"https://example.org/");
    widgets::SetLink(mail, L"someone@example.org");
    widgets::SetLink(program, L"C:\\windows\\notepad.exe");
    widgets::SetColor(web, RGB(0, 128, 0));
    widgets::SetColorOn(web, RGB(255, 0, 0));
    EXPECT_EQ(widgets::Link(web), L"https://example.org/");
    EXPECT_EQ(widgets::ColorOn(web), RGB(255, 0, 0));

    // The normal colour, then the hover colour under the pointer.
    ui::DibBitmap pixels;
    // Relative to the link itself: 200 - 20 = 180 wide and 40 - 20 = 20 high.
    const RECT text{0, 0, 180, 20};
    // Painting takes time, so the screen is captured again until the colour shows. The last
    // capture stays in pixels, and the check after the wait reads that same image.
    EXPECT_TRUE(PumpUntil([&] {
        pixels = ScreenPixels(web);
        return CountColour(pixels, text, RGB(0, 128, 0)) > 5;
    }));
    EXPECT_EQ(CountColour(pixels, text, RGB(255, 0, 0)), 0);
    ASSERT_TRUE(XInput(XMoveOnto(OnScreen(web, 10, 10))));
    EXPECT_TRUE(PumpUntil([&] {
        pixels = ScreenPixels(web);
        return CountColour(pixels, text, RGB(255, 0, 0)) > 5;
    }));
    EXPECT_EQ(CountColour(pixels, text, RGB(0, 128, 0)), 0);

    ASSERT_TRUE(ClickAt(web, 10, 10));
    // Only the parent's notification is waited for, so the opener must have run by the time it is
    // recorded.
    EXPECT_TRUE(PumpUntil([&] { return !host.commands.empty(); }));
    EXPECT_EQ(opens.targets, (std::vector<std::wstring>{L"https://example.org/"}));
    // Keys and the mnemonic: Enter on the mail link, BM_CLICK on the refused one.
    SetFocus(mail);
    PostMessageW(mail, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    // The key press was posted and is handled only while messages are pumped, hence the wait for a
    // second command. The BM_CLICK below is sent, so it is finished when the call returns.
    EXPECT_TRUE(PumpUntil([&] { return host.commands.size() >= 2; }));
    SendMessageW(program, BM_CLICK, 0, 0);
    EXPECT_EQ(opens.targets,
              (std::vector<std::wstring>{L"https://example.org/", L"mailto:someone@example.org"}));
    // The refused link adds no target, yet its parent is still told of the click: three commands
    // against two opened links.
    EXPECT_EQ(host.commands, (std::vector<Command>{{8, BN_CLICKED}, {9, BN_CLICKED}, {10, BN_CLICKED}}));
    // Leaving: the normal colour again.
    ASSERT_TRUE(XInput(XMove({5, 5})));
    // Both conditions must hold in one capture, so a frame that still has hover pixels keeps the
    // wait going.
    EXPECT_TRUE(PumpUntil([&] {
        pixels = ScreenPixels(web);
        return CountColour(pixels, text, RGB(0, 128, 0)) > 5 &&
               CountColour(pixels, text, RGB(255, 0, 0)) == 0;
    }));
    WaitUntilReleased();
}
