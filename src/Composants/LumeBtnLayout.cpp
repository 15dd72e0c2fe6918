// Tile geometry: sizes, icon and caption positions, task caption shortening.
#include "Composants/LumeBtnLayout.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <algorithm>
#include <cwctype>

namespace composants {

// Computes tile geometry and decides what dropped files do, from the arguments alone: no window is
// touched and no state is kept between calls. Size, icon origin and caption origin are separate
// calculations that share the same icon position and size-to-icon choices, so their margins have
// to be changed together. Task tiles follow their own branches throughout, including the caption
// shortening and the text and shadow origins. The drop functions only describe an outcome, which
// the caller carries out.
SIZE TileSize(const TileSizeInputs& in) {
    SIZE size{in.textureWidth, in.textureHeight};
    if (in.type == btTask) {
        const int height = in.hasTexture ? in.textureHeight : in.iconSize + 2;
        const bool natural = in.desiredWidth == in.textureWidth || in.desiredWidth <= 0;
        size = {natural ? in.textureWidth : in.desiredWidth, height};
    } else if (in.sizeToIcon) {
        if (!in.captionShown) {
            size = {in.iconSize, in.iconSize};
        } else if (in.iconPos == icoLeft || in.iconPos == icoRight) {
            // A 48 pixel icon beside a 60 by 15 caption gives 115 by 52; without an icon path the
            // same caption gives 64 by 15.
            size = in.hasIconPath ? SIZE{in.iconSize + 7 + in.caption.cx, in.iconSize + 4}
                                  : SIZE{4 + in.caption.cx, in.caption.cy};
        } else {
            size = in.hasIconPath
                       ? SIZE{std::max<LONG>(in.caption.cx, in.iconSize) + 2, in.caption.cy + in.iconSize}
                       : SIZE{in.caption.cx + 2, in.caption.cy + 2};
        }
    }
    // Each side is capped on its own, so proportions may change: 200 by 50 becomes 120 by 50.
    if (in.previewMode) {
        size.cx = std::min<LONG>(size.cx, 120);
        size.cy = std::min<LONG>(size.cy, 64);
    }
    return size;
}

// Starts from a horizontally centred icon and moves it only for task tiles or a shown caption with
// the icon at a side. The horizontal offset counts only for task tiles and left icons, the
// vertical one only for task tiles; a negative offset means automatic placement.
POINT IconOrigin(const IconPlacementInputs& in) {
    const bool task = in.type == btTask;
    POINT at{(in.width - in.iconSize) / 2, 0};
    if (task || (in.showCaption && in.iconPos == icoLeft)) {
        if (in.offsetX >= 0)
            at.x = in.offsetX;
        else if (task && !in.showCaption)
            at.x = (in.width - in.iconSize) / 2;
        else
            at.x = in.captionEmpty ? 0 : 4;
    } else if (in.showCaption && in.iconPos == icoRight) {
        at.x = in.width - in.iconSize - 4;
    }
    if (task)
        at.y = in.offsetY >= 0 ? in.offsetY : (in.height - in.iconSize) / 2 + 1;
    else if (!in.captionEmpty)
        at.y = (in.height - in.iconSize) / 2;
    else
        at.y = in.showCaption ? 0 : (in.height - in.iconSize) / 2;
    return at;
}

// An offsetXT of -1 selects automatic placement; any other value is used as x unchanged. The
// caption is centred vertically unless it goes under an icon: in a 64 pixel tile, text 15 high
// sits at 23 when centred and at 47 under the icon.
POINT CaptionOrigin(const CaptionPlacementInputs& in) {
    const int tw = in.text.cx, th = in.text.cy;
    int x = 0;
    int t = (in.height - th) / 2 - 1;
    const int underIcon = in.height - th - 2;
    if (in.offsetXT == -1) {
        if (in.iconPos == icoLeft && !in.sizeToIcon) {
            x = in.iconSize + 7;
        } else if (in.iconPos == icoRight) {
            x = in.width - (tw + in.iconSize) - 8;
        } else {
            if (!in.hasIconPath && !in.hasCurrentTexture)
                x = 0;
            else if (!in.hasIconPath && in.sizeToIcon)
                x = 2;
            else
                x = (in.width - tw) / 2;
            if (in.hasIconPath)
                t = underIcon;
        }
    } else {
        x = in.offsetXT;
        if (in.iconPos == icoCenter && in.hasIconPath)
            t = underIcon;
    }
    // Comes last because it overrides the vertical position chosen above, even with an explicit
    // horizontal offset.
    if (!in.hasIconPath && !in.hasCurrentTexture)
        t = -1;
    return {x, t};
}

namespace {

// The text without its last three characters, followed by "...".
std::wstring Ellipsised(const std::wstring& text) {
    return text.substr(0, text.size() > 3 ? text.size() - 3 : 0) + L"...";
}

} // namespace

std::wstring ShortenTaskCaption(const std::wstring& caption,
                                const std::function<int(const std::wstring&)>& textWidth,
                                const TaskCaptionInputs& in) {
    std::wstring text = caption;
    const auto percent = text.find(L'%');
    // When a percentage stands in the second half of a caption that is too wide, the start is
    // given up to keep it visible: "Copying 45%" becomes "...ying 45%". Three characters replace
    // three, so the length comparison further down still detects only a cut at the end.
    if (textWidth(text) > in.width && percent != std::wstring::npos &&
        static_cast<int>(percent) + 1 > static_cast<int>(text.size()) / 2)
        text = L"..." + text.substr(std::min<std::size_t>(3, text.size()));

    const int margin = in.iconSize > 16 ? 2 : (in.offsetX >= 0 ? in.offsetX + 18 : 18);
    int limit = in.width - margin;
    // A maximum text width replaces the margin-based limit and shrinks with a narrowed tile:
    // maximum 90, texture 120 and desired width 100 leave 70.
    if (in.maxTextWidth != -1)
        limit = in.desiredWidth < in.textureWidth ? in.maxTextWidth - (in.textureWidth - in.desiredWidth)
                                                  : in.maxTextWidth;
    // Each length is measured with its dots already in place and 8 pixels to spare, so adding them
    // afterwards cannot exceed the limit.
    text.resize(base::LongestFitting(
        text.size(), [&](std::size_t n) { return textWidth(Ellipsised(text.substr(0, n))) + 8 < limit; }));
    if (text.size() < caption.size() && !text.empty())
        text = Ellipsised(text);
    return text;
}

// The shadow lies one pixel right of and below the text. A given offsetX replaces the icon size in
// the sum: offset 4 puts the text at 24 and the shadow at 25.
TaskCaptionOrigins TaskCaptionPlacement(int offsetX, int offsetYT, int iconSize, int height, int textHeight) {
    TaskCaptionOrigins origins;
    origins.text = {offsetX >= 0 ? offsetX + 20 : iconSize + 7,
                    offsetYT != -1 ? offsetYT : (height - textHeight) / 2};
    origins.shadow = {offsetX >= 0 ? offsetX + 21 : iconSize + 8,
                      offsetYT != -1 ? offsetYT + 1 : (height - textHeight) / 2 + 1};
    return origins;
}

// The .ico test needs the last dot to follow the last separator, so a folder named "a.ico" does
// not count. The .exe test accepts a match anywhere, which lets a program path followed by
// arguments through.
IconSourceKind IconSourceOf(const std::wstring& path) {
    const std::wstring lower = base::ToLower(path);
    const auto dot = lower.find_last_of(L".\\/");
    if (dot != std::wstring::npos && lower[dot] == L'.' && lower.substr(dot) == L".ico")
        return IconSourceKind::IconFile;
    if (lower.find(L".exe") != std::wstring::npos)
        return IconSourceKind::Module;
    return IconSourceKind::None;
}

// The order is the preference: the requested size at three depths, then the fixed sizes from 64
// down in rich colour, and only then the same sizes in 16 colours.
std::vector<std::pair<int, int>> IconLoadAttempts(int iconSize) {
    return {{iconSize, 24}, {iconSize, -1}, {iconSize, -2}, {64, -1}, {48, -1}, {32, -1},
            {16, -1},       {64, -2},       {48, -2},       {32, -2}, {16, -2}};
}

} // namespace composants

namespace composants {

// A task tile accepts only .ico files; for anything else it gets the default outcome. On other
// tiles, Shift makes a picture the hover texture, and Ctrl keeps a new target from supplying the
// icon.
DropOutcome DecideDrop(const std::wstring& file, TButtonType type, bool shift, bool ctrl) {
    const std::wstring extension = base::LowerExtensionOf(file);
    const bool task = type == btTask;
    const bool gif = extension == L".gif";
    DropOutcome outcome;
    if ((extension == L".bmp" || gif) && !task) {
        outcome.unblend = true;
        outcome.leaveHover = true;
        // An animated picture can only be a hover picture.
        outcome.kind =
            shift ? DropOutcome::HoverTexture : (gif ? DropOutcome::Nothing : DropOutcome::Texture);
        outcome.reapplyTransForm = true;
    } else if (extension == L".ico") {
        outcome.unblend = !task;
        outcome.kind = DropOutcome::IconPath;
        outcome.reapplyTransForm = true;
    } else if (!task) {
        outcome.unblend = true;
        outcome.kind = DropOutcome::Target;
        outcome.iconFromTarget = !ctrl;
    }
    return outcome;
}

RecipientDrop DecideRecipientDrop(const std::wstring& file, const std::wstring& target, bool targetIsFolder,
                                  bool shift) {
    RecipientDrop drop;
    if (file.size() >= 255)
        return drop;
    if (targetIsFolder) {
        std::wstring folder = target;
        // Dropping the trailing backslash avoids a doubled one: "D:\x\a.txt" onto "C:\Docs\" gives
        // "C:\Docs\a.txt".
        if (!folder.empty() && folder.back() == L'\\')
            folder.pop_back();
        const auto slash = file.find_last_of(L"\\/");
        drop.kind = shift ? RecipientDrop::MoveInto : RecipientDrop::CopyInto;
        drop.destination = folder + L"\\" + (slash == std::wstring::npos ? file : file.substr(slash + 1));
        return drop;
    }
    const std::wstring lower = base::ToLower(target);
    const auto dot = lower.find_last_of(L".\\/");
    // Tested before the .exe case, so a target that is just ".exe" is handled as an extension and
    // not as a program.
    if (!target.empty() && target[0] == L'.')
        drop.kind = RecipientDrop::OpenWithAssociated;
    else if (dot != std::wstring::npos && lower[dot] == L'.' && lower.substr(dot) == L".exe")
        drop.kind = RecipientDrop::OpenWithProgram;
    return drop;
}

} // namespace composants
