// Resizing pictures with the Hermite filter, checked against a plain evaluation of the same
// filter written out here pixel by pixel.
#include "themes/Resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using themes::HermiteFilter;
using themes::Picture;
using themes::PixelOf;
using themes::ResampleFilter;
using themes::Stretch;

namespace {

Picture Make(int width, int height, std::uint32_t (*colour)(int x, int y, int width, int height)) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(colour(x, y, width, height));
    return picture;
}

std::uint8_t Ramp(int position, int size) {
    return static_cast<std::uint8_t>(size > 1 ? position * 255 / (size - 1) : 0);
}

std::uint32_t HorizontalGradient(int x, int, int width, int) {
    return PixelOf(Ramp(x, width), 255 - Ramp(x, width), 30);
}
std::uint32_t VerticalGradient(int, int y, int, int height) {
    return PixelOf(40, Ramp(y, height), 255 - Ramp(y, height));
}
std::uint32_t Noise(int x, int y, int, int) {
    std::uint32_t seed = static_cast<std::uint32_t>(x * 7919 + y * 104729 + 17);
    seed = seed * 1103515245u + 12345u;
    seed ^= seed >> 13;
    seed *= 2654435761u;
    return seed & 0xFFFFFF;
}

// The source index a position outside the picture stands for: reflected at the edges, the edge
// pixel counted twice, as often as it takes.
int Reflect(int j, int size) {
    while (j < 0 || j >= size)
        j = j < 0 ? -j - 1 : 2 * size - 1 - j;
    return j;
}

// Unrounded value of one channel (shift 0 blue, 8 green, 16 red) at destination (x, y): every
// source pixel in reach of the (widened) filter weighted by both distances, divided by the sum of
// the weights.
double ReferenceValue(const Picture& source, int width, int height, int x, int y, int shift,
                      const ResampleFilter& filter) {
    const double scaleX = double(width) / source.width, scaleY = double(height) / source.height;
    const double widenX = scaleX < 1 ? 1 / scaleX : 1, widenY = scaleY < 1 ? 1 / scaleY : 1;
    const double centreX = (x + 0.5) / scaleX - 0.5, centreY = (y + 0.5) / scaleY - 0.5;
    const double reachX = filter.support * widenX, reachY = filter.support * widenY;
    double total = 0, weights = 0;
    for (int j = int(std::floor(centreY - reachY)); j <= int(std::ceil(centreY + reachY)); ++j) {
        for (int i = int(std::floor(centreX - reachX)); i <= int(std::ceil(centreX + reachX)); ++i) {
            const double w = filter.weight((centreX - i) / widenX) * filter.weight((centreY - j) / widenY);
            const std::uint32_t pixel = source.At(Reflect(i, source.width), Reflect(j, source.height));
            total += w * ((pixel >> shift) & 0xFF);
            weights += w;
        }
    }
    return total / weights;
}

// Every channel of every pixel equals the reference rounded to the nearest value and clamped;
// where the reference lies within a hair of a half, either neighbour is right.
void ExpectMatchesReference(const Picture& source, int width, int height, const ResampleFilter& filter) {
    Picture result{width, height, {}};
    ASSERT_TRUE(Stretch(source, result, filter).succeeded);
    ASSERT_EQ(result.pixels.size(), std::size_t(width) * height);
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int shift : {0, 8, 16}) {
                const double expected =
                    std::clamp(ReferenceValue(source, width, height, x, y, shift, filter), 0.0, 255.0);
                const int actual = int((result.At(x, y) >> shift) & 0xFF);
                const bool nearHalf = std::abs(expected - std::floor(expected) - 0.5) < 0.02;
                const bool ok =
                    nearHalf ? std::abs(actual - expected) < 0.52 : actual == std::lround(expected);
                if (!ok && ++mismatches <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " shift " << shift << ": " << actual
                                  << " expected " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Lanczos with two lobes: negative lobes that overshoot at a hard edge, to reach the clamping.
double Lanczos2(double a) {
    a = std::fabs(a);
    if (a < 1e-9)
        return 1;
    if (a >= 2)
        return 0;
    const double pi = 3.14159265358979323846;
    return 2 * std::sin(pi * a) * std::sin(pi * a / 2) / (pi * pi * a * a);
}

} // namespace

TEST(Stretch, OnePixelFillsTheWholeDestination) {
    const Picture source{1, 1, {PixelOf(200, 17, 99)}};
    Picture result{174, 131, {}};
    const auto outcome = Stretch(source, result);
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.error, L"");
    ASSERT_EQ(result.pixels.size(), 174u * 131u);
    for (std::uint32_t pixel : result.pixels)
        ASSERT_EQ(pixel, PixelOf(200, 17, 99));
}

TEST(Stretch, MatchesThePlainEvaluationOfTheFilter) {
    struct Case {
        const char* pattern;
        std::uint32_t (*colour)(int, int, int, int);
        int sourceWidth, sourceHeight, width, height;
    };
    const Case cases[] = {
        {"horizontal gradient, larger", HorizontalGradient, 20, 15, 53, 41},
        {"horizontal gradient, smaller", HorizontalGradient, 300, 40, 17, 9},
        {"vertical gradient, larger", VerticalGradient, 15, 20, 41, 53},
        {"vertical gradient, smaller", VerticalGradient, 40, 300, 9, 17},
        {"screen to snapshot", HorizontalGradient, 1024, 768, 174, 131},
        {"noise, wider and lower", Noise, 23, 61, 70, 12},
        {"noise, narrower and taller", Noise, 61, 23, 12, 70},
        {"noise, one row and column", Noise, 2, 3, 7, 1},
        {"noise, same size", Noise, 9, 8, 9, 8},
    };
    // With the widest vectors the processor has, and with the 128-bit ones every x86-64 has.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide vectors allowed" : "128-bit vectors");
        themes::AllowWideVectors(wide);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pattern);
            const Picture source = Make(c.sourceWidth, c.sourceHeight, c.colour);
            ExpectMatchesReference(source, c.width, c.height, HermiteFilter);
        }
    }
    themes::AllowWideVectors(true);
}

TEST(Stretch, PlainColourStaysExactlyThatColourUpToTheEdges) {
    for (std::uint32_t colour : {PixelOf(255, 255, 255), PixelOf(255, 128, 1), PixelOf(0, 0, 0)}) {
        for (auto [w, h, tw, th] : {std::array{1024, 768, 174, 131}, std::array{3, 2, 174, 131},
                                    std::array{50, 50, 7, 93}, std::array{7, 5, 7, 5}}) {
            const Picture source{w, h, std::vector<std::uint32_t>(std::size_t(w) * h, colour)};
            Picture result{tw, th, {}};
            ASSERT_TRUE(Stretch(source, result).succeeded);
            for (std::uint32_t pixel : result.pixels)
                ASSERT_EQ(pixel, colour) << w << "x" << h << " to " << tw << "x" << th;
        }
    }
}

TEST(Stretch, EverySourcePixelCountsWhenShrinking) {
    // One lit pixel anywhere in a black picture still shows in the reduced one.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            Picture source{40, 30, std::vector<std::uint32_t>(40 * 30, 0)};
            source.pixels[std::size_t(y) * 40 + x] = PixelOf(255, 255, 255);
            Picture result{6, 4, {}};
            ASSERT_TRUE(Stretch(source, result).succeeded);
            std::uint32_t brightest = 0;
            for (std::uint32_t pixel : result.pixels)
                brightest = std::max(brightest, pixel & 0xFF);
            EXPECT_GT(brightest, 0u) << "lit pixel at " << x << "," << y;
        }
    }
}

TEST(Stretch, OvershootIsClampedToTheChannelRange) {
    // A hard black-white edge through a filter with negative lobes goes below 0 and above 255.
    const Picture source =
        Make(12, 3, [](int x, int, int, int) { return x < 6 ? PixelOf(0, 0, 0) : PixelOf(255, 255, 255); });
    const ResampleFilter ringing{Lanczos2, 2.0};
    double lowest = 0, highest = 255;
    for (int x = 0; x < 40; ++x) {
        lowest = std::min(lowest, ReferenceValue(source, 40, 5, x, 2, 0, ringing));
        highest = std::max(highest, ReferenceValue(source, 40, 5, x, 2, 0, ringing));
    }
    ASSERT_LT(lowest, -1.0);
    ASSERT_GT(highest, 256.0);
    ExpectMatchesReference(source, 40, 5, ringing);
}

TEST(Stretch, EmptySourceIsAnErrorAndEmptyDestinationIsNothingToDo) {
    Picture result{174, 131, {}};
    for (const Picture& source :
         {Picture{}, Picture{0, 5, {}}, Picture{5, 0, {}}, Picture{4, 4, {1, 2, 3}}}) {
        const auto outcome = Stretch(source, result);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.error, L"Source bitmap too small");
    }
    Picture nothing{0, 131, {}};
    EXPECT_TRUE(Stretch(Picture{1, 1, {7}}, nothing).succeeded);
    EXPECT_TRUE(nothing.pixels.empty());
}
