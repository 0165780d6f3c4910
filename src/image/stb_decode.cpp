#include "image/stb_decode.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "image/bmp_layout.h"
#include "image/image_errors.h"
#include "image/png_chunks.h"

// ---- stb_image's allocations, counted against the budget of the running decode ----------------------

namespace velmora {
namespace {

// stb_image passes no context to its allocator, so the budget of the decode that runs on this thread is
// reached through this pointer, which is set only while stb_image runs.
thread_local DecodeBudget* active_budget = nullptr;

// Each block keeps its size in front of it, so that growing and freeing give back what was taken.
constexpr std::size_t BLOCK_HEADER = alignof(std::max_align_t);

std::byte* block_start(void* payload) { return static_cast<std::byte*>(payload) - BLOCK_HEADER; }

std::size_t block_size(void* payload) {
    std::size_t size = 0;
    std::memcpy(&size, block_start(payload), sizeof size);
    return size;
}

void* finish_block(void* block, std::size_t size) {
    std::memcpy(block, &size, sizeof size);
    return static_cast<std::byte*>(block) + BLOCK_HEADER;
}

void* budget_malloc(std::size_t size) {
    if (active_budget == nullptr || size > SIZE_MAX - BLOCK_HEADER || !active_budget->take(size)) return nullptr;
    void* block = std::malloc(size + BLOCK_HEADER);
    if (block == nullptr) {
        active_budget->give_back(size);
        return nullptr;
    }
    return finish_block(block, size);
}

void budget_free(void* payload) {
    if (payload == nullptr) return;
    if (active_budget != nullptr) active_budget->give_back(block_size(payload));
    std::free(block_start(payload));
}

// On failure the old block stays valid and stb_image frees it later.
void* budget_realloc(void* payload, std::size_t size) {
    if (payload == nullptr) return budget_malloc(size);
    if (active_budget == nullptr || size > SIZE_MAX - BLOCK_HEADER) return nullptr;
    const std::size_t old_size = block_size(payload);
    if (size > old_size && !active_budget->take(size - old_size)) return nullptr;
    void* block = std::realloc(block_start(payload), size + BLOCK_HEADER);
    if (block == nullptr) {
        if (size > old_size) active_budget->give_back(size - old_size);
        return nullptr;
    }
    if (size < old_size) active_budget->give_back(old_size - size);
    return finish_block(block, size);
}

}  // namespace
}  // namespace velmora

#define STBI_MALLOC(size) ::velmora::budget_malloc(size)
#define STBI_REALLOC(payload, size) ::velmora::budget_realloc(payload, size)
#define STBI_FREE(payload) ::velmora::budget_free(payload)
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// ---- decoding ----------------------------------------------------------------------------------------

namespace velmora {
namespace {

class ActiveBudget {
public:
    explicit ActiveBudget(DecodeBudget& budget) { active_budget = &budget; }
    ~ActiveBudget() { active_budget = nullptr; }
    ActiveBudget(const ActiveBudget&) = delete;
    ActiveBudget& operator=(const ActiveBudget&) = delete;
};

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

tl::unexpected<AppError> corrupt() { return fail(invalid_error(std::string(IMAGE_CORRUPT))); }

// Runs stb_image on a file whose size has passed the limits, and copies its pixels out.
Result<RgbaImage> load_with_stb(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height,
                                DecodeBudget& budget) {
    if (bytes.size() > INT_MAX) return corrupt();
    const ActiveBudget active(budget);
    int decoded_width = 0;
    int decoded_height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> decoded(stbi_load_from_memory(
        bytes.data(), static_cast<int>(bytes.size()), &decoded_width, &decoded_height, &channels, STBI_rgb_alpha));
    if (!decoded) return fail(decode_failure(budget));
    if (static_cast<std::uint32_t>(decoded_width) != width || static_cast<std::uint32_t>(decoded_height) != height)
        return corrupt();

    const std::size_t size = std::size_t{width} * height * 4;
    if (!budget.take(size)) return fail(decode_failure(budget));
    return RgbaImage{width, height, std::vector<std::uint8_t>(decoded.get(), decoded.get() + size)};
}

}  // namespace

Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, DecodeBudget& budget) {
    if (bytes.size() > INT_MAX) return corrupt();
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads the header chunks only; nothing is allocated.
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 0)
        return corrupt();
    VELMORA_TRY(check_image_size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), limits));
    VELMORA_TRY(check_png_chunks(bytes));
    return load_with_stb(bytes, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), budget);
}

Result<RgbaImage> decode_bmp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, DecodeBudget& budget) {
    VELMORA_TRY_ASSIGN(const BmpLayout layout, read_bmp_layout(bytes));
    VELMORA_TRY(check_image_size(layout.width, layout.height, limits));
    // stb_image reads zeros past the end of a short file and reports success.
    if (layout.pixels_end > bytes.size()) return corrupt();
    return load_with_stb(bytes, layout.width, layout.height, budget);
}

}  // namespace velmora
