#pragma once

#include <d3d11.h>
#include <dxgi1_2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/result.h"
#include "gui/geometry.h"
#include "gui/rgba_view.h"
#include "platform/windows/unique_handle.h"

struct ImDrawData;

namespace velmora::gui::detail {

// Direct3D 11 device and flip-model swap chain for one window, with Dear ImGui's DirectX 11 backend.
class D3D11Renderer {
public:
    [[nodiscard]] static Result<std::unique_ptr<D3D11Renderer>> create(HWND window);
    D3D11Renderer(const D3D11Renderer&) = delete;
    D3D11Renderer& operator=(const D3D11Renderer&) = delete;
    ~D3D11Renderer();

    // Starts the backend once a font atlas exists; the backend compiles its shaders here.
    [[nodiscard]] Status start_backend();
    // The font atlas changed: the backend makes its font texture again.
    [[nodiscard]] Status reload_fonts();

    void resize(std::uint32_t width, std::uint32_t height);
    void render(ImDrawData* draw_data, Color clear);
    // The pixels just rendered, as RGBA rows from the top, before they are presented.
    [[nodiscard]] Result<std::vector<std::uint8_t>> read_back(std::uint32_t& width, std::uint32_t& height);
    // False when the device was lost; the renderer must then be made again.
    [[nodiscard]] bool present();

    [[nodiscard]] Result<win::ComPtr<ID3D11ShaderResourceView>> create_texture(const RgbaView& image);
    // Linear filtering with clamped edges, for images (the backend's own sampler wraps).
    [[nodiscard]] ID3D11SamplerState* image_sampler() const { return image_sampler_.get(); }
    [[nodiscard]] ID3D11DeviceContext* device_context() const { return context_.get(); }
    [[nodiscard]] bool uses_warp() const { return warp_; }

private:
    D3D11Renderer() = default;
    [[nodiscard]] Status create_target();
    void shut_down_backend();

    win::ComPtr<ID3D11Device> device_;
    win::ComPtr<ID3D11DeviceContext> context_;
    win::ComPtr<IDXGISwapChain1> swap_chain_;
    win::ComPtr<ID3D11RenderTargetView> target_;
    win::ComPtr<ID3D11SamplerState> image_sampler_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool warp_ = false;
    bool backend_started_ = false;
};

}  // namespace velmora::gui::detail
