/*
 * Turns the texts left in the dialog's edits into numbers, areas and stretches, builds the memory
 * text and searches settings. The functions share no state and report no errors: input that can't
 * be used gives a default, a corrected value or the current one, so callers can store the result
 * directly.
 */
#include "dialogs/ConfigValues.h"

#include "base/IniValues.h"
#include "base/Text.h"

#include <algorithm>

namespace dialogs {

using base::NumberOr;

RECT TakeWorkArea(const std::wstring (&sides)[4], const RECT& atStart, const RECT& current, SIZE screen) {
    const LONG start[4] = {atStart.left, atStart.top, atStart.right, atStart.bottom};
    LONG taken[4];
    for (int i = 0; i < 4; ++i) {
        const int value = NumberOr(sides[i], start[i]);
        taken[i] = value < 0 ? start[i] : value;
    }
    const RECT area{taken[0], taken[1], taken[2], taken[3]};
    const bool onScreen = area.right <= screen.cx && area.bottom <= screen.cy;
    // The sides are judged together, after the fallbacks: a typed left of 900 with a start right
    // of 800 refuses the whole area, valid sides included.
    if (!onScreen || area.left >= area.right || area.top >= area.bottom)
        return current;
    return area;
}

int TakeAlphaValue(std::wstring_view text, int current) {
    const int value = NumberOr(text, 50);
    return value >= 0 && value <= 100 ? value : current;
}

int TakeTaskMaxWidth(std::wstring_view text, int taskStop, int startX) {
    // The floor comes last and so beats the half-strip limit: taskStop 130 and startX 100 allow
    // 15, yet the result is 20.
    return std::max(std::min(NumberOr(text, 120), (taskStop - startX) / 2), 20);
}

Stretch TakeStretch(std::wstring_view x1, std::wstring_view x2) {
    Stretch section{NumberOr(x1, -1), NumberOr(x2, -1)};
    // 10 and 5 become 10 and 11; a pair holding 0 or -1 stays as typed.
    if (section.x1 >= section.x2 && section.x1 > 0 && section.x2 > 0)
        section.x2 = section.x1 + 1;
    return section;
}

std::wstring MemoryText(std::uint64_t availableBytes, std::uint64_t totalBytes) {
    const std::wstring available = availableBytes > 1048575 ? std::to_wstring(availableBytes / 1048576) + L"M"
                                                            : std::to_wstring(availableBytes / 1024) + L"K";
    return available + L"o / " + std::to_wstring(totalBytes / 1048576 + 1) + L"Mo";
}

namespace {

std::wstring Folded(std::wstring_view text) {
    std::wstring folded;
    for (wchar_t c : text)
        if (c != L'&')
            folded += c;
    return base::ToLower(folded);
}

} // namespace

int FindSetting(const std::vector<FoundSetting>& settings, std::wstring_view query, int after) {
    const std::wstring wanted = Folded(base::Trim(query));
    const int count = static_cast<int>(settings.size());
    if (wanted.empty() || count == 0)
        return -1;
    // The entry at `after` is tried last, so a sole match is found again: with three settings and
    // `after` 1 the order is 2, 0, 1.
    const int first = after < 0 || after >= count ? 0 : after + 1;
    for (int step = 0; step < count; ++step) {
        const FoundSetting& setting = settings[(first + step) % count];
        if (Folded(setting.caption).find(wanted) != std::wstring::npos ||
            Folded(setting.hint).find(wanted) != std::wstring::npos ||
            Folded(setting.key).find(wanted) != std::wstring::npos)
            return (first + step) % count;
    }
    return -1;
}

} // namespace dialogs
