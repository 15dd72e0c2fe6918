#include "themes/Resample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

// One row resized to the target width. `line` holds the row's pixels as floats from position
// columns.lowest to columns.highest, mirrored beyond the edges, so that the taps of each target
// pixel are consecutive floats.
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

std::uint32_t ToChannel(float value) {
    if (value <= 0.0f)
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint32_t>(value + 0.5f);
}

// The vertical pass works on the source bytes in 16-bit fixed point: each target row's weights are
// scaled so that the largest becomes 32767, which keeps about 15 bits of each, and two source rows
// at a time go through one multiply-and-add of 16-bit pairs. The 32-bit sums are exact; they are
// divided by the sum of the integer weights, so the weights stay normalised and a plain colour
// stays exactly that colour. What the rounding of the weights moves a channel by stays below
// 0.01 for the filters here, too little to change the rounded result but for values within a
// hair of a half.
constexpr double kLargestFixedWeight = 32767.0;
// Taps summed in 32 bits before the sum moves on to floats: 256 x 255 x 32767 is below 2^31.
constexpr std::size_t kPairsPerBlock = 128;

struct FixedTap {
    const std::uint32_t* row;
    int weight;
};

// One target row's taps with their integer weights, and the float that turns the integer sum
// into the weighted mean.
float FixedTaps(const Picture& source, const Contributions& lines, int target, std::vector<FixedTap>& taps) {
    taps.clear();
    const std::size_t begin = lines.first[static_cast<std::size_t>(target)];
    const std::size_t end = lines.first[static_cast<std::size_t>(target) + 1];
    float largest = 0.0f;
    for (std::size_t tap = begin; tap < end; ++tap)
        largest = std::max(largest, std::fabs(lines.weight[tap]));
    const double scale = largest > 0.0f ? kLargestFixedWeight / largest : 0.0;
    long long sum = 0;
    for (std::size_t tap = begin; tap < end; ++tap) {
        const int weight = static_cast<int>(std::lround(lines.weight[tap] * scale));
        const std::size_t row =
            static_cast<std::size_t>(lines.source[tap]) * static_cast<std::size_t>(source.width);
        taps.push_back({source.pixels.data() + row, weight});
        sum += weight;
    }
    // Taps in pairs: an odd one out is paired with itself at no weight.
    if (taps.size() % 2 == 1)
        taps.push_back({taps.back().row, 0});
    return sum != 0 ? static_cast<float>(1.0 / static_cast<double>(sum)) : 0.0f;
}

// One target row from the source rows, before the horizontal pass: pixels from..width-1 of the
// taps' rows, summed one pixel at a time.
void VerticalPixels(const std::vector<FixedTap>& taps, float factor, int from, int width, Float4* out) {
    for (int x = from; x < width; ++x) {
        Float4 total = {0.0f, 0.0f, 0.0f, 0.0f};
        for (std::size_t block = 0; block < taps.size(); block += 2 * kPairsPerBlock) {
            const std::size_t blockEnd = std::min(taps.size(), block + 2 * kPairsPerBlock);
            std::int32_t blue = 0, green = 0, red = 0;
            for (std::size_t tap = block; tap < blockEnd; ++tap) {
                const std::uint32_t pixel = taps[tap].row[x];
                blue += taps[tap].weight * static_cast<std::int32_t>(pixel & 0xFF);
                green += taps[tap].weight * static_cast<std::int32_t>((pixel >> 8) & 0xFF);
                red += taps[tap].weight * static_cast<std::int32_t>((pixel >> 16) & 0xFF);
            }
            total +=
                Float4{static_cast<float>(blue), static_cast<float>(green), static_cast<float>(red), 0.0f};
        }
        out[x] = total * factor;
    }
}

std::atomic<bool> wideVectorsAllowed{true};

#if defined(__x86_64__) || defined(__i386__)
bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// Two source rows' bytes side by side, widened to 16 bits, so that each pair is one channel of one
// pixel in both rows, which one multiply-and-add weighs and sums into 32 bits. The weights of a
// pair of taps as the 16-bit pairs those instructions take.
int PairWeights(const FixedTap& first, const FixedTap& second) {
    return static_cast<int>((static_cast<std::uint32_t>(second.weight) << 16) |
                            (static_cast<std::uint32_t>(first.weight) & 0xFFFF));
}

// Eight pixels at a time with 256-bit vectors; returns the first pixel not done. (The file is
// assembled with unaligned vector moves throughout: this compiler aligns the stack to 16 bytes
// only on Windows, and would otherwise spill 32-byte vectors with aligned moves.)
__attribute__((target("avx2"))) int VerticalAvx2(const std::vector<FixedTap>& taps, float factor, int width,
                                                 Float4* out) {
    const int end = width / 8 * 8;
    const __m256i zero = _mm256_setzero_si256();
    const __m256 scale = _mm256_set1_ps(factor);
    for (int x = 0; x < end; x += 8) {
        __m256 total[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(),
                           _mm256_setzero_ps()};
        for (std::size_t block = 0; block < taps.size(); block += 2 * kPairsPerBlock) {
            const std::size_t blockEnd = std::min(taps.size(), block + 2 * kPairsPerBlock);
            __m256i sum[4] = {zero, zero, zero, zero};
            for (std::size_t tap = block; tap < blockEnd; tap += 2) {
                const __m256i weights = _mm256_set1_epi32(PairWeights(taps[tap], taps[tap + 1]));
                const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps[tap].row + x));
                const __m256i second =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps[tap + 1].row + x));
                const __m256i low = _mm256_unpacklo_epi8(first, second);
                const __m256i high = _mm256_unpackhi_epi8(first, second);
                sum[0] =
                    _mm256_add_epi32(sum[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), weights));
                sum[1] =
                    _mm256_add_epi32(sum[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), weights));
                sum[2] =
                    _mm256_add_epi32(sum[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), weights));
                sum[3] =
                    _mm256_add_epi32(sum[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), weights));
            }
            for (int i = 0; i < 4; ++i)
                total[i] = _mm256_add_ps(total[i], _mm256_cvtepi32_ps(sum[i]));
        }
        // The unpacking works within each 128-bit half: sum[i] holds pixel x + i in its lower
        // half and pixel x + 4 + i in its upper one.
        for (int i = 0; i < 4; ++i) {
            const __m256 value = _mm256_mul_ps(total[i], scale);
            _mm_storeu_ps(reinterpret_cast<float*>(out + x + i), _mm256_castps256_ps128(value));
            _mm_storeu_ps(reinterpret_cast<float*>(out + x + 4 + i), _mm256_extractf128_ps(value, 1));
        }
    }
    return end;
}
#endif

#if defined(__SSE2__)
// Four pixels at a time from `from` on with 128-bit vectors; returns the first pixel not done.
int VerticalSse2(const std::vector<FixedTap>& taps, float factor, int from, int width, Float4* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 scale = _mm_set1_ps(factor);
    int x = from;
    for (; x + 4 <= width; x += 4) {
        __m128 total[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (std::size_t block = 0; block < taps.size(); block += 2 * kPairsPerBlock) {
            const std::size_t blockEnd = std::min(taps.size(), block + 2 * kPairsPerBlock);
            __m128i sum[4] = {zero, zero, zero, zero};
            for (std::size_t tap = block; tap < blockEnd; tap += 2) {
                const __m128i weights = _mm_set1_epi32(PairWeights(taps[tap], taps[tap + 1]));
                const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps[tap].row + x));
                const __m128i second =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps[tap + 1].row + x));
                const __m128i low = _mm_unpacklo_epi8(first, second), high = _mm_unpackhi_epi8(first, second);
                sum[0] = _mm_add_epi32(sum[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights));
                sum[1] = _mm_add_epi32(sum[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights));
                sum[2] = _mm_add_epi32(sum[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights));
                sum[3] = _mm_add_epi32(sum[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights));
            }
            for (int i = 0; i < 4; ++i)
                total[i] = _mm_add_ps(total[i], _mm_cvtepi32_ps(sum[i]));
        }
        for (int i = 0; i < 4; ++i)
            out[x + i] = _mm_mul_ps(total[i], scale);
    }
    return x;
}
#endif

// The same for the whole row: the widest vectors the processor has, then narrower ones, then one
// pixel at a time. The sums are the same integers whichever way they are made, and they become
// floats the same way, so the result does not depend on the processor.
void VerticalRow(const std::vector<FixedTap>& taps, float factor, int width, Float4* out) {
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (wideVectorsAllowed && HasAvx2())
        x = VerticalAvx2(taps, factor, width, out);
#endif
#if defined(__SSE2__)
    x = VerticalSse2(taps, factor, x, width, out);
#endif
    VerticalPixels(taps, factor, x, width, out);
}

// Vertical pass first, one target row at a time straight from the source bytes, then the
// horizontal pass on that row: no copy of the whole picture at any size is made, and the buffers
// are a few rows long.
void StretchInto(const Picture& source, Picture& destination, const Contributions& columns,
                 const Contributions& lines) {
    std::vector<FixedTap> taps;
    std::vector<Float4> line(static_cast<std::size_t>(columns.highest - columns.lowest + 1));
    std::vector<Float4> row(static_cast<std::size_t>(destination.width));
    Float4* const inside = line.data() - columns.lowest; // position 0 of the source row
    for (int y = 0; y < destination.height; ++y) {
        const float factor = FixedTaps(source, lines, y, taps);
        VerticalRow(taps, factor, source.width, inside);
        // Positions beyond the edges mirror back into the row.
        for (int position = columns.lowest; position < 0; ++position)
            inside[position] = inside[Mirror(position, source.width)];
        for (int position = source.width; position <= columns.highest; ++position)
            inside[position] = inside[Mirror(position, source.width)];
        StretchRow(line.data(), columns, row.data(), destination.width);
        std::uint32_t* out = destination.pixels.data() + static_cast<std::size_t>(y) * destination.width;
        for (int x = 0; x < destination.width; ++x)
            out[x] = ToChannel(row[static_cast<std::size_t>(x)][0]) |
                     (ToChannel(row[static_cast<std::size_t>(x)][1]) << 8) |
                     (ToChannel(row[static_cast<std::size_t>(x)][2]) << 16);
    }
}

} // namespace

void AllowWideVectors(bool allowed) {
    wideVectorsAllowed = allowed;
}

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
