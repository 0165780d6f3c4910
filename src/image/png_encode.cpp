#include "image/png_encode.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "image/fast_deflate.h"
#include "image/image_errors.h"

namespace velmora {
namespace {

// stb_image_write's own deflate spends most of an encode searching long hash chains: the PNG data goes
// through the fast one instead. The stream is handed back in memory that stb frees with free().
unsigned char* deflate_for_stb(unsigned char* data, int length, int* out_length, int /*quality*/) {
    try {
        const auto stream = zlib_compress_fast({data, static_cast<std::size_t>(length)});
        if (stream.size() > INT_MAX) return nullptr;
        auto* copy = static_cast<unsigned char*>(std::malloc(stream.size()));
        if (copy == nullptr) return nullptr;
        std::memcpy(copy, stream.data(), stream.size());
        *out_length = static_cast<int>(stream.size());
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace
}  // namespace velmora

#define STBIW_ZLIB_COMPRESS velmora::deflate_for_stb
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace velmora {

namespace {

constexpr int RGBA_CHANNELS = 4;

struct PngSink {
    std::vector<std::uint8_t> bytes;
    bool failed = false;
};

// Called from C code: no exception may leave it.
void append_to_sink(void* context, void* data, int size) {
    auto& sink = *static_cast<PngSink*>(context);
    try {
        const auto* first = static_cast<const std::uint8_t*>(data);
        sink.bytes.insert(sink.bytes.end(), first, first + size);
    } catch (const std::bad_alloc&) {
        sink.failed = true;
    }
}

// stb_image_write counts the filtered rows, one filter byte each, in an int.
bool fits_encoder(const RgbaImage& image) {
    if (image.width == 0 || image.height == 0 || image.width > (INT_MAX - 1) / 4) return false;
    const std::size_t row = std::size_t{image.width} * 4;
    return image.pixels.size() % row == 0 && image.pixels.size() / row == image.height &&
           image.height <= INT_MAX / (row + 1);
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) {
    if (!fits_encoder(image)) return fail(invalid_error(std::string(IMAGE_SIZE_INVALID)));
    const int width = static_cast<int>(image.width);
    PngSink sink;
    const int written = stbi_write_png_to_func(append_to_sink, &sink, width, static_cast<int>(image.height),
                                               RGBA_CHANNELS, image.pixels.data(), width * RGBA_CHANNELS);
    if (written == 0 || sink.failed) return fail(invalid_error(std::string(IMAGE_ENCODE_FAILED)));
    return std::move(sink.bytes);
}

}  // namespace velmora
