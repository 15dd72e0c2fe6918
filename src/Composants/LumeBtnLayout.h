// The tile's geometry decisions as plain functions: its size, where the icon and the caption go,
// how a task caption is shortened and which icon sizes are tried. No window is needed to use them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace composants {

enum TButtonType { btNormal, btTask, btDecor };
enum TIconPos { icoCenter, icoLeft, icoRight };
enum TGroupeState { gNone, gGroup };

struct TileSizeInputs {
    TButtonType type = btNormal;
    int textureWidth = 120; // of the current texture, 120 x 20 when there is none
    int textureHeight = 20;
    bool hasTexture = false; // the current texture path is set (whether or not the file exists)
    int desiredWidth = 0;
    int iconSize = 48;
    bool sizeToIcon = false;
    bool captionShown = false; // ShowCaption on and the caption not empty
    TIconPos iconPos = icoCenter;
    bool hasIconPath = false;
    SIZE caption{0, 0}; // measured with the tile's font
    bool previewMode = false;
};

SIZE TileSize(const TileSizeInputs& in);

struct IconPlacementInputs {
    TButtonType type = btNormal;
    bool showCaption = false;
    bool captionEmpty = true;
    TIconPos iconPos = icoCenter;
    int offsetX = -1;
    int offsetY = -1;
    int width = 0;
    int height = 0;
    int iconSize = 48;
};

POINT IconOrigin(const IconPlacementInputs& in);

struct CaptionPlacementInputs {
    int offsetXT = -1;
    TIconPos iconPos = icoCenter;
    bool sizeToIcon = false;
    int iconSize = 48;
    int width = 0;
    int height = 0;
    SIZE text{0, 0};
    bool hasIconPath = false;
    bool hasCurrentTexture = false;
};

// x and t of a caption of a normal or decorative tile: its text is drawn at (x, t + 1).
POINT CaptionOrigin(const CaptionPlacementInputs& in);

struct TaskCaptionInputs {
    int width = 0; // of the tile
    int iconSize = 48;
    int offsetX = -1;
    int maxTextWidth = -1; // task-strip limit, -1 for automatic
    int textureWidth = 120;
    int desiredWidth = 0;
};

// The caption as a task tile shows it: a too wide text that ends with a percentage keeps the end
// visible, then the text is cut from its end until it fits, ending in "...".
std::wstring ShortenTaskCaption(const std::wstring& caption,
                                const std::function<int(const std::wstring&)>& textWidth,
                                const TaskCaptionInputs& in);

// Where a task caption's text and its shadow are drawn (the shadow before its depth is added).
struct TaskCaptionOrigins {
    POINT text;
    POINT shadow;
};
TaskCaptionOrigins TaskCaptionPlacement(int offsetX, int offsetYT, int iconSize, int height, int textHeight);

enum class IconSourceKind { None, IconFile, Module };
// Only .ico files and programs (any path containing ".exe") give an icon.
IconSourceKind IconSourceOf(const std::wstring& path);

// The (size, depth) pairs tried in order until one gives an icon.
std::vector<std::pair<int, int>> IconLoadAttempts(int iconSize);

} // namespace composants

namespace composants {

// What a file dropped on an ordinary (not recipient) tile changes.
struct DropOutcome {
    enum Kind { Nothing, Texture, HoverTexture, IconPath, Target } kind = Nothing;
    bool unblend = false;          // a blinking tile stops blinking
    bool leaveHover = false;       // the hover state ends
    bool reapplyTransForm = false; // the new picture takes effect
    bool iconFromTarget = false;   // the new target also gives the icon
};
DropOutcome DecideDrop(const std::wstring& file, TButtonType type, bool shift, bool ctrl);

// What a file dropped on a recipient tile does with the tile's target.
struct RecipientDrop {
    enum Kind { Nothing, CopyInto, MoveInto, OpenWithAssociated, OpenWithProgram } kind = Nothing;
    std::wstring destination; // for copies and moves: the full path of the new file
};
RecipientDrop DecideRecipientDrop(const std::wstring& file, const std::wstring& target, bool targetIsFolder,
                                  bool shift);

} // namespace composants
