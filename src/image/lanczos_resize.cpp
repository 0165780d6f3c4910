#include "image/lanczos_resize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "image/image_errors.h"

namespace velmora {

namespace {

constexpr double LANCZOS_SUPPORT = 3.0;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    const double angle = std::numbers::pi * x;
    return std::sin(angle) / angle;
}

double lanczos3(double x) { return std::abs(x) < LANCZOS_SUPPORT ? sinc(x) * sinc(x / LANCZOS_SUPPORT) : 0.0; }

// The filter taps of one axis: output pixel i reads `count[i]` source pixels from `first[i]`, with the
// weights at `weights[i * taps]`.
struct AxisFilter {
    std::size_t taps = 0;
    std::vector<std::size_t> first;
    std::vector<std::size_t> count;
    std::vector<float> weights;
};

// When shrinking, the kernel is stretched by the scale factor so that every source pixel contributes.
// Near the edges the window is cut to the image and the remaining weights are normalised again.
AxisFilter make_axis_filter(std::size_t source_size, std::size_t target_size) {
    const double scale = static_cast<double>(source_size) / static_cast<double>(target_size);
    const double filter_scale = std::max(scale, 1.0);
    const double support = LANCZOS_SUPPORT * filter_scale;

    AxisFilter filter;
    filter.taps = static_cast<std::size_t>(std::ceil(support)) * 2 + 1;
    filter.first.resize(target_size);
    filter.count.resize(target_size);
    filter.weights.assign(target_size * filter.taps, 0.0f);
    std::vector<double> window(filter.taps);
    for (std::size_t i = 0; i < target_size; ++i) {
        const double center = (static_cast<double>(i) + 0.5) * scale;
        const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(center - support + 0.5)));
        const auto end = std::min(source_size, static_cast<std::size_t>(std::floor(center + support + 0.5)));
        const std::size_t count = std::min(end - std::min(first, end), filter.taps);
        double total = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            window[k] = lanczos3((static_cast<double>(first + k) - center + 0.5) / filter_scale);
            total += window[k];
        }
        for (std::size_t k = 0; k < count; ++k)
            filter.weights[i * filter.taps + k] = static_cast<float>(total != 0.0 ? window[k] / total : 0.0);
        filter.first[i] = first;
        filter.count[i] = count;
    }
    return filter;
}

// Premultiplied RGBA as floats, one pixel every 4 values.
using PremultipliedRows = std::vector<float>;

// Each source row is premultiplied, then filtered across: the result is target_width × source height.
PremultipliedRows resize_across(const RgbaImage& source, const AxisFilter& filter, std::size_t target_width) {
    PremultipliedRows result(target_width * source.height * 4);
    std::vector<float> row(std::size_t{source.width} * 4);
    for (std::size_t y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.pixels.data() + y * source.width * 4;
        for (std::size_t x = 0; x < source.width; ++x) {
            const float alpha = in[x * 4 + 3];
            const float premultiply = alpha * (1.0f / 255.0f);
            for (std::size_t c = 0; c < 3; ++c) row[x * 4 + c] = in[x * 4 + c] * premultiply;
            row[x * 4 + 3] = alpha;
        }
        float* out = result.data() + y * target_width * 4;
        for (std::size_t x = 0; x < target_width; ++x) {
            const float* weights = filter.weights.data() + x * filter.taps;
            const float* taps = row.data() + filter.first[x] * 4;
            float sum[4] = {};
            for (std::size_t k = 0; k < filter.count[x]; ++k)
                for (std::size_t c = 0; c < 4; ++c) sum[c] += weights[k] * taps[k * 4 + c];
            // Clamped between the passes, as an 8-bit pipeline would: the overshoot of one pass does
            // not feed the next.
            for (std::size_t c = 0; c < 4; ++c) out[x * 4 + c] = std::clamp(sum[c], 0.0f, 255.0f);
        }
    }
    return result;
}

// Rounds half up; the value is clamped first, so adding 0.5 and truncating is exact enough and cheap.
std::uint8_t to_byte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f); }

// Filters down the columns and turns premultiplied colour back into straight RGBA.
RgbaImage resize_down(const PremultipliedRows& rows, const AxisFilter& filter, std::uint32_t width,
                      std::uint32_t height) {
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    const std::size_t stride = std::size_t{width} * 4;
    for (std::size_t y = 0; y < height; ++y) {
        const float* weights = filter.weights.data() + y * filter.taps;
        std::uint8_t* out = image.pixels.data() + y * stride;
        for (std::size_t x = 0; x < width; ++x) {
            const float* taps = rows.data() + filter.first[y] * stride + x * 4;
            float sum[4] = {};
            for (std::size_t k = 0; k < filter.count[y]; ++k)
                for (std::size_t c = 0; c < 4; ++c) sum[c] += weights[k] * taps[k * stride + c];
            const float alpha = std::clamp(sum[3], 0.0f, 255.0f);
            const std::uint8_t alpha_byte = to_byte(alpha);
            const float unpremultiply = alpha_byte == 0 ? 0.0f : 255.0f / alpha;
            for (std::size_t c = 0; c < 3; ++c) out[x * 4 + c] = to_byte(std::clamp(sum[c], 0.0f, alpha) * unpremultiply);
            out[x * 4 + 3] = alpha_byte;
        }
    }
    return image;
}

// Divides rather than multiplies: width × height × 4 can wrap around.
bool holds_its_pixels(const RgbaImage& image) {
    if (image.width == 0 || image.height == 0) return false;
    const std::size_t row = std::size_t{image.width} * 4;
    return image.pixels.size() % row == 0 && image.pixels.size() / row == image.height;
}

}  // namespace

Result<RgbaImage> resize_lanczos3(const RgbaImage& source, std::uint32_t width, std::uint32_t height) {
    const std::size_t max_pixels = std::numeric_limits<std::size_t>::max() / 4 / sizeof(float);
    if (!holds_its_pixels(source) || width == 0 || height == 0 || std::size_t{width} * height > max_pixels ||
        std::size_t{width} * source.height > max_pixels)
        return fail(invalid_error(std::string(IMAGE_SIZE_INVALID)));

    const AxisFilter across = make_axis_filter(source.width, width);
    const AxisFilter down = make_axis_filter(source.height, height);
    return resize_down(resize_across(source, across, width), down, width, height);
}

}  // namespace velmora
