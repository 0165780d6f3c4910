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
struct ImDrawList;

namespace velmora::gui::detail {

// A Direct3D 11 device with its immediate context. Making one takes long; it needs no window, so it can be
// made on another thread while the window and the first layout are prepared.
struct D3D11Device {
    win::ComPtr<ID3D11Device> device;
    win::ComPtr<ID3D11DeviceContext> context;
    // The software rasteriser stands in for a missing or broken GPU driver.
    bool warp = false;

    [[nodiscard]] static Result<D3D11Device> create();
};

// A device with a flip-model swap chain for one window, and Dear ImGui's DirectX 11 backend.
class D3D11Renderer {
public:
    [[nodiscard]] static Result<std::unique_ptr<D3D11Renderer>> create(D3D11Device device, HWND window);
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
    // Puts the sampler for the whole frame in place of the backend's, which wraps at the edges: images are
    // drawn with linear filtering and clamped edges, and the font atlas does not mind. One sampler for
    // everything also spares software rasterisers a second pipeline to compile.
    void use_clamped_sampler(ImDrawList& first_list);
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
