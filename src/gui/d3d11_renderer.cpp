/*
 * Wraps Direct3D 11 for one window: a device, hardware first with the WARP rasteriser as fallback,
 * a swap chain, a render target view over its back buffer, and one clamped linear sampler. The
 * renderer is made with D3D11Renderer::create. start_backend then runs once the font atlas exists.
 * Each frame calls resize, render, optionally read_back, and present, in that order. Dear ImGui's
 * DirectX 11 backend draws the lists. A callback added by use_clamped_sampler swaps in this
 * renderer's sampler. The backend is shut down on destruction only if it was started.
 */
#include "gui/d3d11_renderer.h"

#include <imgui.h>
#include <imgui_impl_dx11.h>

#include <algorithm>
#include <utility>

#include "platform/windows/win32_error.h"

namespace velmora::gui::detail {

namespace {

Status create_device(D3D_DRIVER_TYPE type, win::ComPtr<ID3D11Device>& device,
                     win::ComPtr<ID3D11DeviceContext>& context) {
    // Direct3D takes the first level in this list that the driver supports, so the highest is
    // tried first.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
    D3D_FEATURE_LEVEL obtained{};
    const HRESULT hr = ::D3D11CreateDevice(nullptr, type, nullptr, 0, levels, static_cast<UINT>(std::size(levels)),
                                           D3D11_SDK_VERSION, device.put(), &obtained, context.put());
    return win::wrap_hresult(hr, "创建 Direct3D 11 设备失败");
}

// Walks from the device to its adapter and that adapter's factory, so the swap chain comes from
// the factory behind the device's own adapter.
Result<win::ComPtr<IDXGIFactory2>> factory_of(ID3D11Device* device) {
    win::ComPtr<IDXGIDevice> dxgi_device;
    VELMORA_TRY(win::wrap_hresult(device->QueryInterface(__uuidof(IDXGIDevice), dxgi_device.put_void()),
                                  "获取 DXGI 设备失败"));
    win::ComPtr<IDXGIAdapter> adapter;
    VELMORA_TRY(win::wrap_hresult(dxgi_device->GetAdapter(adapter.put()), "获取显示适配器失败"));
    win::ComPtr<IDXGIFactory2> factory;
    VELMORA_TRY(win::wrap_hresult(adapter->GetParent(__uuidof(IDXGIFactory2), factory.put_void()),
                                  "获取 DXGI 工厂失败"));
    return factory;
}

}  // namespace

Result<D3D11Device> D3D11Device::create() {
    D3D11Device made;
    if (!create_device(D3D_DRIVER_TYPE_HARDWARE, made.device, made.context)) {
        // No usable GPU driver (a remote session, a broken driver): the software rasteriser still works.
        VELMORA_TRY(create_device(D3D_DRIVER_TYPE_WARP, made.device, made.context));
        made.warp = true;
    }
    return made;
}

Result<std::unique_ptr<D3D11Renderer>> D3D11Renderer::create(D3D11Device device, HWND window) {
    // Plain new is used because the constructor is private and make_unique could not reach it; if
    // a later step fails, owner destroys the half-built renderer.
    std::unique_ptr<D3D11Renderer> owner(new D3D11Renderer);
    D3D11Renderer& renderer = *owner;
    renderer.device_ = std::move(device.device);
    renderer.context_ = std::move(device.context);
    renderer.warp_ = device.warp;

    VELMORA_TRY_ASSIGN(auto factory, factory_of(renderer.device_.get()));
    DXGI_SWAP_CHAIN_DESC1 desc{};
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 2;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    // Width and height are left at zero, so the swap chain takes the window's client size;
    // GetDesc1 below reads the size it really got.
    HRESULT hr = factory->CreateSwapChainForHwnd(renderer.device_.get(), window, &desc, nullptr, nullptr,
                                                 renderer.swap_chain_.put());
    if (FAILED(hr)) {
        // Before Windows 10 the flip model with discard does not exist.
        desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        desc.BufferCount = 1;
        hr = factory->CreateSwapChainForHwnd(renderer.device_.get(), window, &desc, nullptr, nullptr,
                                             renderer.swap_chain_.put());
    }
    VELMORA_TRY(win::wrap_hresult(hr, "创建交换链失败"));
    // Alt+Enter would switch to exclusive full screen, which this window never wants.
    factory->MakeWindowAssociation(window, DXGI_MWA_NO_ALT_ENTER);

    DXGI_SWAP_CHAIN_DESC1 actual{};
    renderer.swap_chain_->GetDesc1(&actual);
    renderer.width_ = actual.Width;
    renderer.height_ = actual.Height;
    // The render target view over the back buffer is needed before anything can be drawn; render
    // does nothing while it is missing.
    VELMORA_TRY(renderer.create_target());

    D3D11_SAMPLER_DESC sampler{};
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    sampler.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampler.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampler.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    sampler.MaxLOD = D3D11_FLOAT32_MAX;
    VELMORA_TRY(win::wrap_hresult(renderer.device_->CreateSamplerState(&sampler, renderer.image_sampler_.put()),
                                  "创建纹理采样器失败"));
    return owner;
}

D3D11Renderer::~D3D11Renderer() { shut_down_backend(); }

void D3D11Renderer::shut_down_backend() {
    if (backend_started_) {
        ImGui_ImplDX11_Shutdown();
        backend_started_ = false;
    }
}

Status D3D11Renderer::start_backend() {
    if (!ImGui_ImplDX11_Init(device_.get(), context_.get())) return fail(platform_error("初始化渲染后端失败"));
    backend_started_ = true;
    // backend_started_ is already true here, so even when the shaders fail, the destructor still
    // shuts the backend down.
    if (!ImGui_ImplDX11_CreateDeviceObjects()) return fail(platform_error("编译界面着色器失败"));
    return {};
}

Status D3D11Renderer::reload_fonts() {
    // Before the backend starts there is nothing to rebuild; start_backend picks up the current
    // atlas when it creates the device objects.
    if (!backend_started_) return {};
    // The backend keeps its font texture with its shaders; making them again is the only public way.
    ImGui_ImplDX11_InvalidateDeviceObjects();
    if (!ImGui_ImplDX11_CreateDeviceObjects()) return fail(platform_error("编译界面着色器失败"));
    return {};
}

Status D3D11Renderer::create_target() {
    win::ComPtr<ID3D11Texture2D> back_buffer;
    VELMORA_TRY(win::wrap_hresult(swap_chain_->GetBuffer(0, __uuidof(ID3D11Texture2D), back_buffer.put_void()),
                                  "获取后台缓冲区失败"));
    return win::wrap_hresult(device_->CreateRenderTargetView(back_buffer.get(), nullptr, target_.put()),
                             "创建渲染目标失败");
}

void D3D11Renderer::resize(std::uint32_t width, std::uint32_t height) {
    // A minimised window can report 0 by 0; clamping keeps an explicit size, since zero would make
    // ResizeBuffers take the window's size instead.
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    if (width == width_ && height == height_) return;
    // DXGI refuses to resize buffers while views of them are held, so the target view is released
    // first.
    target_.reset();
    // Zero buffers and DXGI_FORMAT_UNKNOWN keep the current count and format; on failure the
    // stored size stays old and the target stays empty, so frames draw nothing.
    if (FAILED(swap_chain_->ResizeBuffers(0, width, height, DXGI_FORMAT_UNKNOWN, 0))) return;
    width_ = width;
    height_ = height;
    (void)create_target();
}

void D3D11Renderer::render(ImDrawData* draw_data, Color clear) {
    if (!target_) return;
    // Colour bytes become floats from 0 to 1: 255 gives 1.0, 128 about 0.502.
    const float rgba[4] = {clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f};
    ID3D11RenderTargetView* target = target_.get();
    // The target is bound every frame because a flip-model swap chain unbinds the back buffer on
    // Present.
    context_->OMSetRenderTargets(1, &target, nullptr);
    context_->ClearRenderTargetView(target, rgba);
    if (draw_data != nullptr) ImGui_ImplDX11_RenderDrawData(draw_data);
}

Result<std::vector<std::uint8_t>> D3D11Renderer::read_back(std::uint32_t& width, std::uint32_t& height) {
    win::ComPtr<ID3D11Texture2D> back_buffer;
    VELMORA_TRY(win::wrap_hresult(swap_chain_->GetBuffer(0, __uuidof(ID3D11Texture2D), back_buffer.put_void()),
                                  "获取后台缓冲区失败"));
    D3D11_TEXTURE2D_DESC desc{};
    back_buffer->GetDesc(&desc);
    // A copy of the back buffer's description, turned into a staging texture the CPU can map and
    // read.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    win::ComPtr<ID3D11Texture2D> staging;
    VELMORA_TRY(win::wrap_hresult(device_->CreateTexture2D(&desc, nullptr, staging.put()), "创建读回纹理失败"));
    context_->CopyResource(staging.get(), back_buffer.get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    VELMORA_TRY(win::wrap_hresult(context_->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped), "读回画面失败"));
    width = desc.Width;
    height = desc.Height;
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        // RowPitch may exceed width times 4 bytes, so rows are copied one by one: a 100-pixel row
        // copies 400 bytes and skips any padding up to the pitch.
        const auto* row = static_cast<const std::uint8_t*>(mapped.pData) + std::size_t{y} * mapped.RowPitch;
        std::copy_n(row, std::size_t{width} * 4, pixels.begin() + std::ptrdiff_t(std::size_t{y} * width * 4));
    }
    context_->Unmap(staging.get(), 0);
    return pixels;
}

void D3D11Renderer::use_clamped_sampler(ImDrawList& first_list) {
    // The callback runs when the backend reaches it in the first list, with this renderer as its
    // data; the renderer must outlive the draw data it is used with.
    first_list.AddCallback(
        [](const ImDrawList*, const ImDrawCmd* command) {
            auto* self = static_cast<D3D11Renderer*>(command->UserCallbackData);
            ID3D11SamplerState* sampler = self->image_sampler_.get();
            // Binds the clamped sampler to pixel-shader slot 0 for every draw that follows in the
            // frame.
            self->context_->PSSetSamplers(0, 1, &sampler);
        },
        this);
}

bool D3D11Renderer::present() {
    // Sync interval 1 waits for a vertical blank; only a removed or reset device counts as lost,
    // and other results return true.
    const HRESULT hr = swap_chain_->Present(1, 0);
    return hr != DXGI_ERROR_DEVICE_REMOVED && hr != DXGI_ERROR_DEVICE_RESET;
}

Result<win::ComPtr<ID3D11ShaderResourceView>> D3D11Renderer::create_texture(const RgbaView& image) {
    if (!image.valid()) return fail(platform_error("纹理的像素数据无效"));
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = image.width;
    desc.Height = image.height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    // Immutable textures take their pixels only at creation, which is why the data is passed here
    // and cannot change later.
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA data{};
    data.pSysMem = image.pixels.data();
    // Four bytes per RGBA pixel, rows tightly packed: a 64-pixel-wide image has a pitch of 256.
    data.SysMemPitch = image.width * 4;
    win::ComPtr<ID3D11Texture2D> texture;
    VELMORA_TRY(win::wrap_hresult(device_->CreateTexture2D(&desc, &data, texture.put()), "创建纹理失败"));
    win::ComPtr<ID3D11ShaderResourceView> view;
    VELMORA_TRY(win::wrap_hresult(device_->CreateShaderResourceView(texture.get(), nullptr, view.put()),
                                  "创建纹理视图失败"));
    return view;
}

}  // namespace velmora::gui::detail
