// The avatar path on the UI thread: decode a 184 × 184 PNG avatar, then make the five icon frames
// (Lanczos-3 resize and PNG encode each).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "image/image_decode.h"
#include "image/lanczos_resize.h"
#include "image/png_encode.h"

namespace {

constexpr velmora::DecodeLimits AVATAR_LIMITS{.max_side = 1024, .max_bytes = 16 * 1024 * 1024};
constexpr std::uint32_t ICON_FRAME_SIZES[] = {256, 64, 48, 32, 16};

// An avatar of smooth gradients with photo-like noise of the given amplitude; noise is what PNG
// compresses worst, so 12 makes a hard case and 0 an easy one.
velmora::RgbaImage avatar_pixels(int noise_amplitude = 12) {
    constexpr std::uint32_t side = 184;
    std::mt19937 random(184);
    std::uniform_int_distribution<int> noise(-noise_amplitude, noise_amplitude);
    velmora::RgbaImage image{side, side, std::vector<std::uint8_t>(side * side * 4)};
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            std::uint8_t* p = &image.pixels[(y * side + x) * 4];
            const int base[] = {int(x * 255 / side), int(y * 255 / side), int((x + y) * 127 / side)};
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise(random), 0, 255));
            p[3] = 255;
        }
    return image;
}

std::vector<std::uint8_t> avatar_png(int noise_amplitude) {
    return *velmora::encode_png(avatar_pixels(noise_amplitude));
}

void BM_DecodeAvatar(benchmark::State& state) {
    const auto png = avatar_png(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(velmora::decode_image(png, AVATAR_LIMITS));
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodeAvatar)->Arg(12)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ResizeFrame(benchmark::State& state) {
    const velmora::RgbaImage avatar = avatar_pixels();
    const auto side = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(velmora::resize_lanczos3(avatar, side, side));
}
BENCHMARK(BM_ResizeFrame)->Arg(256)->Arg(64)->Arg(48)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_EncodeFrame(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(state.range(0));
    const velmora::RgbaImage frame = *velmora::resize_lanczos3(avatar_pixels(), side, side);
    for (auto _ : state) benchmark::DoNotOptimize(velmora::encode_png(frame));
}
BENCHMARK(BM_EncodeFrame)->Arg(256)->Arg(64)->Arg(48)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// Everything the shortcut icon costs after the file is read: decode once, five frames.
void BM_DecodeAndFiveIconFrames(benchmark::State& state) {
    const auto png = avatar_png(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto avatar = velmora::decode_image(png, AVATAR_LIMITS);
        for (const std::uint32_t side : ICON_FRAME_SIZES) {
            const auto frame = velmora::resize_lanczos3(*avatar, side, side);
            benchmark::DoNotOptimize(velmora::encode_png(*frame));
        }
    }
}
BENCHMARK(BM_DecodeAndFiveIconFrames)->Arg(12)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
