// High-quality resizing of a picture by a separable filter (vertical pass, then horizontal), used
// to reduce a screen capture to the small snapshot.
#pragma once

#include "themes/Picture.h"

#include <string>

namespace themes {

// A reconstruction filter: weight(distance) for distances in source pixels, zero from `support`
// on. When shrinking, the filter is widened by the reduction so that every source pixel counts.
struct ResampleFilter {
    double (*weight)(double distance);
    double support;
};

// (2|a| - 3)a^2 + 1 inside |a| < 1: smooth, never negative, so it cannot ring.
double HermiteWeight(double distance);
inline constexpr ResampleFilter HermiteFilter{HermiteWeight, 1.0};

inline constexpr wchar_t SourceTooSmallError[] = L"Source bitmap too small";

struct StretchResult {
    bool succeeded = false;
    std::wstring error; // empty on success
};

// Fills `destination` (its width and height are the target size; its pixels are replaced) with
// `source` resized by `filter`. Pixel centres are aligned: destination pixel i samples source
// position (i + 0.5) * sourceWidth / destinationWidth - 0.5, and positions outside the source
// mirror back into it (the edge pixel repeats). Weights are normalised, so a plain colour stays
// exactly that colour up to the edges; results are rounded to the nearest value (the weights are
// held to about 15 bits, so a value within a hair of a half may go either way) and clamped to
// 0..255. An empty or inconsistent source fails with SourceTooSmallError; an empty destination
// succeeds with no pixels. Throws nothing.
StretchResult Stretch(const Picture& source, Picture& destination,
                      const ResampleFilter& filter = HermiteFilter);

// Stretch uses the processor's 256-bit vector instructions where it has them; tests turn that off
// to check the narrower path too. The results are the same either way.
void AllowWideVectors(bool allowed);

} // namespace themes
