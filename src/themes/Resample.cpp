#include "themes/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace themes {

namespace {

// For each target pixel along one axis, the source pixels it is made of and their weights,
// computed once per axis and used for every row or column.
struct Contributions {
    std::vector<std::size_t> first; // target i uses taps first[i] .. first[i + 1] - 1
    std::vector<int> start;         // position of target i's first tap, before mirroring
    std::vector<int> source;        // the source pixel of each tap, mirrored into the picture
    std::vector<float> weight;
    // The lowest and highest positions any tap reads, before mirroring; the taps of one target
    // are consecutive positions, so a row widened by mirroring to this range serves them all.
    int lowest = 0;
    int highest = 0;
};

// Positions outside 0..size-1 reflect at the edges, the edge pixel repeated (-1 -> 0, size -> size-1),
// as often as needed for a source narrower than the filter.
int Mirror(int position, int size) {
    const int period = 2 * size;
    position %= period;
    if (position < 0)
        position += period;
    return position < size ? position : period - 1 - position;
}

Contributions ComputeContributions(int sourceSize, int targetSize, const ResampleFilter& filter) {
    Contributions result;
    result.first.reserve(static_cast<std::size_t>(targetSize) + 1);
    result.highest = sourceSize - 1;
    const double scale = static_cast<double>(targetSize) / sourceSize;
    const double widening = scale < 1.0 ? 1.0 / scale : 1.0;
    const double reach = filter.support * widening;
    std::vector<double> weights;
    for (int i = 0; i < targetSize; ++i) {
        result.first.push_back(result.source.size());
        const double centre = (i + 0.5) / scale - 0.5;
        const int left = static_cast<int>(std::floor(centre - reach));
        const int right = static_cast<int>(std::ceil(centre + reach));
        weights.clear();
        double sum = 0.0;
        for (int j = left; j <= right; ++j) {
            const double w = filter.weight((centre - j) / widening);
            weights.push_back(w);
            sum += w;
        }
        int first = left, from = left, to = right; // weights[0] is for position `first`
        if (sum == 0.0) {
            // A filter that gives nothing here: take the nearest pixel rather than black.
            first = from = to = static_cast<int>(std::lround(centre));
            weights.assign(1, 1.0);
            sum = 1.0;
        } else {
            // Zero weights at the ends are dropped; those within stay, so the taps remain consecutive.
            while (weights[static_cast<std::size_t>(from - first)] == 0.0)
                ++from;
            while (weights[static_cast<std::size_t>(to - first)] == 0.0)
                --to;
        }
        result.start.push_back(from);
        result.lowest = std::min(result.lowest, from);
        result.highest = std::max(result.highest, to);
        for (int j = from; j <= to; ++j) {
            result.source.push_back(Mirror(j, sourceSize));
            result.weight.push_back(static_cast<float>(weights[static_cast<std::size_t>(j - first)] / sum));
        }
    }
    result.first.push_back(result.source.size());
    return result;
}

// One pixel as four floats (blue, green, red, unused), so that each tap is one vector multiply
// and add wherever the processor has them; the compiler falls back to plain floats elsewhere.
using Float4 = float __attribute__((vector_size(16)));

Float4 ToFloats(std::uint32_t pixel) {
    return Float4{static_cast<float>(pixel & 0xFF), static_cast<float>((pixel >> 8) & 0xFF),
                  static_cast<float>((pixel >> 16) & 0xFF), 0.0f};
}

// A row of pixels as floats; four pixels at a time where SSE2 is there to widen the bytes.
void RowToFloats(const std::uint32_t* in, int width, Float4* out) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i low = _mm_unpacklo_epi8(pixels, zero), high = _mm_unpackhi_epi8(pixels, zero);
        // The unused byte becomes the fourth float, which nothing reads.
        out[x] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
        out[x + 1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
        out[x + 2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
        out[x + 3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
    }
#endif
    for (; x < width; ++x)
        out[x] = ToFloats(in[x]);
}

// One source row resized to the target width. `line` holds the row's pixels as floats from
// position columns.lowest to columns.highest, mirrored beyond the edges, so that the taps of each
// target pixel are consecutive floats.
void StretchRow(const Float4* line, const Contributions& columns, Float4* out, int targetWidth) {
    for (int x = 0; x < targetWidth; ++x) {
        const Float4* pixel = line + (columns.start[x] - columns.lowest);
        const float* weight = columns.weight.data() + columns.first[x];
        const std::size_t taps = columns.first[x + 1] - columns.first[x];
        // Two sums in turn, so that one addition need not wait for the one before.
        Float4 even = {0.0f, 0.0f, 0.0f, 0.0f}, odd = even;
        std::size_t tap = 0;
        for (; tap + 1 < taps; tap += 2) {
            even += weight[tap] * pixel[tap];
            odd += weight[tap + 1] * pixel[tap + 1];
        }
        if (tap < taps)
            even += weight[tap] * pixel[tap];
        out[x] = even + odd;
    }
}

// The row's pixels from position `lowest` to `highest` as floats, mirrored beyond the edges.
void LineToFloats(const std::uint32_t* in, int width, int lowest, int highest, Float4* out) {
    for (int position = lowest; position < 0; ++position)
        *out++ = ToFloats(in[Mirror(position, width)]);
    RowToFloats(in, width, out);
    out += width;
    for (int position = width; position <= highest; ++position)
        *out++ = ToFloats(in[Mirror(position, width)]);
}

// The vertical taps turned around: for each source row, the target rows it adds to and the
// weights. Source rows are then read once each, in order, and no resized copy of the whole
// picture is needed.
Contributions TargetsOfEachSource(const Contributions& lines, int sourceSize) {
    Contributions spread;
    std::vector<std::size_t> counts(static_cast<std::size_t>(sourceSize) + 1, 0);
    for (int source : lines.source)
        ++counts[static_cast<std::size_t>(source) + 1];
    for (std::size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    spread.first = counts;
    spread.source.resize(lines.source.size());
    spread.weight.resize(lines.weight.size());
    for (std::size_t target = 0; target + 1 < lines.first.size(); ++target) {
        for (std::size_t tap = lines.first[target]; tap < lines.first[target + 1]; ++tap) {
            const std::size_t at = counts[static_cast<std::size_t>(lines.source[tap])]++;
            spread.source[at] = static_cast<int>(target);
            spread.weight[at] = lines.weight[tap];
        }
    }
    return spread;
}

std::uint32_t ToChannel(float value) {
    if (value <= 0.0f)
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint32_t>(value + 0.5f);
}

// Horizontal pass row by row, each resized row added at once into the target rows it belongs to
// (the vertical pass), then every sum rounded into the destination.
void StretchInto(const Picture& source, Picture& destination, const Contributions& columns,
                 const Contributions& lines) {
    const std::size_t rowPixels = static_cast<std::size_t>(destination.width);
    const Contributions spread = TargetsOfEachSource(lines, source.height);
    std::vector<Float4> sums(rowPixels * static_cast<std::size_t>(destination.height), Float4{});
    std::vector<Float4> line(static_cast<std::size_t>(columns.highest - columns.lowest + 1));
    std::vector<Float4> row(rowPixels);
    for (int y = 0; y < source.height; ++y) {
        if (spread.first[y] == spread.first[y + 1])
            continue;
        LineToFloats(source.pixels.data() + static_cast<std::size_t>(y) * source.width, source.width,
                     columns.lowest, columns.highest, line.data());
        StretchRow(line.data(), columns, row.data(), destination.width);
        for (std::size_t tap = spread.first[y]; tap < spread.first[y + 1]; ++tap) {
            Float4* sum = sums.data() + rowPixels * static_cast<std::size_t>(spread.source[tap]);
            const float w = spread.weight[tap];
            for (std::size_t x = 0; x < rowPixels; ++x)
                sum[x] += w * row[x];
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i)
        destination.pixels[i] =
            ToChannel(sums[i][0]) | (ToChannel(sums[i][1]) << 8) | (ToChannel(sums[i][2]) << 16);
}

} // namespace

double HermiteWeight(double distance) {
    const double a = std::fabs(distance);
    return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
}

StretchResult Stretch(const Picture& source, Picture& destination, const ResampleFilter& filter) {
    if (!source.IsWhole())
        return {false, SourceTooSmallError};
    if (destination.Empty()) {
        destination.pixels.clear();
        return {true, {}};
    }
    try {
        destination.pixels.assign(static_cast<std::size_t>(destination.width) * destination.height, 0);
        const Contributions columns = ComputeContributions(source.width, destination.width, filter);
        const Contributions lines = ComputeContributions(source.height, destination.height, filter);
        StretchInto(source, destination, columns, lines);
        return {true, {}};
    } catch (const std::exception&) {
        // Only allocation can fail here, for a size far beyond any screen.
        destination.pixels.clear();
        return {false, L"Not enough memory"};
    }
}

} // namespace themes
