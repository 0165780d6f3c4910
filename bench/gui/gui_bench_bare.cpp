// A bare window for comparison: the same window styles and size, a Direct3D 11 device and flip-model swap
// chain, one cleared frame presented; reports, then closes.
#include <windows.h>
#include <d3d11.h>
#include <dxgi1_2.h>

#include <cstdio>

#include "first_frame_report.h"

namespace {

// Default handling only; the window needs no messages of its own and is removed by DestroyWindow
// at the end of main.
LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

// Nulls the pointer after releasing it, so a second call on the same pointer does nothing.
template <class T>
void release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace

int main() {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = L"BareWindow";
    ::RegisterClassExW(&window_class);

    // Fixed at 96, so scale is 1 and the window 420 × 640; at 144 it would be 630 × 960.
    UINT dpi = 96;
    const float scale = static_cast<float>(dpi) / 96.0f;
    const int width = static_cast<int>(420 * scale);
    const int height = static_cast<int>(640 * scale);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    // Centred in the primary monitor's work area: for a work area 1920 wide starting at 0, the
    // left edge is (1920 − 420) / 2 = 750.
    HWND hwnd = ::CreateWindowExW(WS_EX_APPWINDOW, L"BareWindow", L"Velmora V4.0",
                                  WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                                  work.left + (work.right - work.left - width) / 2,
                                  work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr,
                                  window_class.hInstance, nullptr);
    if (hwnd == nullptr) return 1;
    ::ShowWindow(hwnd, SW_SHOWNORMAL);

    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
    // The three feature levels are tried in the listed order; the count 3 matches the array.
    if (FAILED(::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 3, D3D11_SDK_VERSION, &device,
                                   nullptr, &context)))
        return 1;
    IDXGIDevice* dxgi_device = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory2* factory = nullptr;
    // The factory is reached through the device's own adapter, so the swap chain comes from the
    // factory that owns the device.
    device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgi_device));
    dxgi_device->GetAdapter(&adapter);
    adapter->GetParent(__uuidof(IDXGIFactory2), reinterpret_cast<void**>(&factory));
    // Width and height left at zero take the window's client size.
    DXGI_SWAP_CHAIN_DESC1 desc{};
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // The flip model needs at least two buffers.
    desc.BufferCount = 2;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    IDXGISwapChain1* swap_chain = nullptr;
    if (FAILED(factory->CreateSwapChainForHwnd(device, hwnd, &desc, nullptr, nullptr, &swap_chain))) return 1;
    ID3D11Texture2D* back_buffer = nullptr;
    ID3D11RenderTargetView* target = nullptr;
    swap_chain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back_buffer));
    device->CreateRenderTargetView(back_buffer, nullptr, &target);
    // The clear colour 0xF4F6F8, which shows_bare_frame in program_bench looks for at pixel (10,
    // 10).
    const float fill[4] = {0xF4 / 255.0f, 0xF6 / 255.0f, 0xF8 / 255.0f, 1.0f};
    context->OMSetRenderTargets(1, &target, nullptr);
    context->ClearRenderTargetView(target, fill);
    // Sync interval 1 presents at the next vertical blank; the report follows once Present
    // returns.
    swap_chain->Present(1, 0);
    report_first_frame("bare");

    // Released in the reverse order of creation.
    release(target);
    release(back_buffer);
    release(swap_chain);
    release(factory);
    release(adapter);
    release(dxgi_device);
    release(context);
    release(device);
    ::DestroyWindow(hwnd);
    return 0;
}
