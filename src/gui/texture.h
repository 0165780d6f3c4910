#pragma once

#include <memory>
#include <string>

#include "gui/geometry.h"

namespace velmora::gui {

namespace detail {
struct TextureSlot;
}

// Owns one texture made from an RGBA image (linear filtering, clamped edges, no mipmaps);
// releasing the handle frees it once no frame in flight draws it.
class TextureHandle {
public:
    TextureHandle() = default;
    explicit TextureHandle(std::shared_ptr<detail::TextureSlot> slot) : slot_(std::move(slot)) {}
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;
    TextureHandle(TextureHandle&&) noexcept = default;
    TextureHandle& operator=(TextureHandle&&) noexcept = default;

    [[nodiscard]] bool valid() const { return slot_ != nullptr; }
    // In pixels of the image.
    [[nodiscard]] Vec2 size() const;
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] const std::shared_ptr<detail::TextureSlot>& slot() const { return slot_; }

private:
    std::shared_ptr<detail::TextureSlot> slot_;
};

}  // namespace velmora::gui
