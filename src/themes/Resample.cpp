#include "themes/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <vector>

namespace themes {

namespace {

// For each target pixel along one axis, the source pixels it is made of and their weights,
// computed once per axis and used for every row or column.
struct Contributions {
    std::vector<std::size_t> first; // target i uses taps first[i] .. first[i + 1] - 1
    std::vector<int> source;
    std::vector<float> weight;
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
        if (sum == 0.0) {
            // A filter that gives nothing here: take the nearest pixel rather than black.
            result.source.push_back(Mirror(static_cast<int>(std::lround(centre)), sourceSize));
            result.weight.push_back(1.0f);
            continue;
        }
        for (int j = left; j <= right; ++j) {
            const double w = weights[static_cast<std::size_t>(j - left)];
            if (w == 0.0)
                continue;
            result.source.push_back(Mirror(j, sourceSize));
            result.weight.push_back(static_cast<float>(w / sum));
        }
    }
    result.first.push_back(result.source.size());
    return result;
}

// Each row of the source resized to the target width, as blue, green, red floats per pixel.
std::vector<float> StretchRows(const Picture& source, int targetWidth, const Contributions& columns) {
    const std::size_t rowFloats = static_cast<std::size_t>(targetWidth) * 3;
    std::vector<float> rows(rowFloats * static_cast<std::size_t>(source.height));
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* in = source.pixels.data() + static_cast<std::size_t>(y) * source.width;
        float* out = rows.data() + rowFloats * static_cast<std::size_t>(y);
        for (int x = 0; x < targetWidth; ++x) {
            float blue = 0.0f, green = 0.0f, red = 0.0f;
            for (std::size_t tap = columns.first[x]; tap < columns.first[x + 1]; ++tap) {
                const std::uint32_t pixel = in[columns.source[tap]];
                const float w = columns.weight[tap];
                blue += w * static_cast<float>(pixel & 0xFF);
                green += w * static_cast<float>((pixel >> 8) & 0xFF);
                red += w * static_cast<float>((pixel >> 16) & 0xFF);
            }
            out[3 * x] = blue;
            out[3 * x + 1] = green;
            out[3 * x + 2] = red;
        }
    }
    return rows;
}

std::uint32_t ToChannel(float value) {
    if (value <= 0.0f)
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint32_t>(value + 0.5f);
}

// The resized rows combined down the columns into the destination.
void StretchColumns(const std::vector<float>& rows, Picture& destination, const Contributions& lines) {
    const std::size_t rowFloats = static_cast<std::size_t>(destination.width) * 3;
    std::vector<float> sum(rowFloats);
    for (int y = 0; y < destination.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (std::size_t tap = lines.first[y]; tap < lines.first[y + 1]; ++tap) {
            const float* in = rows.data() + rowFloats * static_cast<std::size_t>(lines.source[tap]);
            const float w = lines.weight[tap];
            for (std::size_t k = 0; k < rowFloats; ++k)
                sum[k] += w * in[k];
        }
        std::uint32_t* out = destination.pixels.data() + static_cast<std::size_t>(y) * destination.width;
        for (int x = 0; x < destination.width; ++x)
            out[x] =
                ToChannel(sum[3 * x]) | (ToChannel(sum[3 * x + 1]) << 8) | (ToChannel(sum[3 * x + 2]) << 16);
    }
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
        StretchColumns(StretchRows(source, destination.width, columns), destination, lines);
        return {true, {}};
    } catch (const std::exception&) {
        // Only allocation can fail here, for a size far beyond any screen.
        destination.pixels.clear();
        return {false, L"Not enough memory"};
    }
}

} // namespace themes
