/*
 * Captures the screen once and writes the requested snapshots of it into a theme folder as JPEG
 * files. The full-size picture is saved first, then the small one is reduced from the same
 * capture, so both show the same moment. The first failure ends the work with a message for the
 * user in the outcome, and a large snapshot already written stays.
 */
#include "themes/ThemeSnapshot.h"

#include "themes/JpegWriter.h"
#include "themes/Resample.h"
#include "themes/ScreenCapture.h"
#include "themes/SnapshotFiles.h"

#include "base/Log.h"
#include "ui/Handles.h"
#include "ui/StatusWindow.h"

#include <optional>

namespace themes {

namespace {

// The error number goes to the log only; the returned message names just the path.
std::wstring SaveProblem(const std::wstring& path, unsigned long error) {
    base::Log(L"The snapshot " + path + L" could not be written (error " + std::to_wstring(error) + L")");
    return L"The snapshot could not be saved :\n\r" + path;
}

} // namespace

SnapshotOutcome WriteSnapshots(const std::wstring& themeFolder, const SnapshotRequest& request) {
    SnapshotOutcome outcome;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const ui::WindowDc screen(nullptr);
    // Without a screen device context no capture is tried, and both failures arrive below as an
    // empty optional.
    std::optional<Picture> shot = screen ? CapturePicture(screen.get(), width, height) : std::nullopt;
    if (!shot) {
        outcome.problem = L"The screen could not be copied.";
        return outcome;
    }
    if (request.fullScreen) {
        const std::wstring path = SnapshotFilePath(themeFolder, LargeSnapshotName);
        // SaveJpeg returns 0 on success; any other value is the error number to log.
        if (unsigned long error = SaveJpeg(*shot, path)) {
            outcome.problem = SaveProblem(path, error);
            return outcome;
        }
    }
    if (request.small) {
        std::optional<Picture> small;
        if (request.resample) {
            // Shown only after the capture was taken, so this window cannot appear in the
            // snapshot.
            ui::StatusWindow::Show(L"Rendering, please wait...");
            Picture reduced;
            reduced.width = SmallSnapshotWidth;
            reduced.height = SmallSnapshotHeight;
            // The target's size and pixel buffer are set up before Stretch is called with it.
            reduced.pixels.resize(static_cast<size_t>(SmallSnapshotWidth) * SmallSnapshotHeight);
            const StretchResult stretched = Stretch(*shot, reduced);
            // Closed before the result is tested, so the window goes away on failure too.
            ui::StatusWindow::Close();
            if (stretched.succeeded)
                small = std::move(reduced);
            else
                base::Log(L"The small snapshot could not be rendered: " + stretched.error);
        } else {
            small = ScalePictureBySystem(*shot, SmallSnapshotWidth, SmallSnapshotHeight);
        }
        // Catches a failure of either scaling method.
        if (!small) {
            outcome.problem = L"The small snapshot could not be made.";
            return outcome;
        }
        const std::wstring path = SnapshotFilePath(themeFolder, SmallSnapshotName);
        if (unsigned long error = SaveJpeg(*small, path)) {
            outcome.problem = SaveProblem(path, error);
            return outcome;
        }
    }
    // Also reached when neither size was requested: nothing is written then, yet the outcome
    // counts as saved.
    outcome.saved = true;
    return outcome;
}

} // namespace themes
