#include "platform/windows/shortcut.h"

#include <objbase.h>
#include <shlguid.h>

#include <thread>

#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {

Status set_link_description(IShellLinkW& link, std::string_view description) {
    return wrap_hresult(link.SetDescription(to_wide(description).c_str()), "设置快捷方式说明失败");
}

Status write_shortcut_link(const ShortcutRequest& request) {
    ComPtr<IShellLinkW> link;
    VELMORA_TRY(wrap_hresult(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                                link.put_void()),
                             "创建 ShellLink 失败"));
    VELMORA_TRY(wrap_hresult(link->SetPath(request.target.c_str()), "设置快捷方式目标失败"));
    VELMORA_TRY(wrap_hresult(link->SetArguments(to_wide(request.arguments).c_str()), "设置快捷方式参数失败"));
    VELMORA_TRY(wrap_hresult(link->SetWorkingDirectory(request.working_dir.c_str()), "设置快捷方式起始位置失败"));
    VELMORA_TRY(set_link_description(*link.get(), request.description));
    if (request.icon_path) {
        VELMORA_TRY(wrap_hresult(link->SetIconLocation(request.icon_path->c_str(), 0), "设置快捷方式图标失败"));
    }
    ComPtr<IPersistFile> file;
    VELMORA_TRY(wrap_hresult(link->QueryInterface(IID_IPersistFile, file.put_void()), "获取 IPersistFile 失败"));
    // Nothing reaches the disk before this call; an existing link of that name is replaced.
    return wrap_hresult(file->Save(request.link_path.c_str(), TRUE), "保存快捷方式失败");
}

Status run_shortcut_thread(ShortcutRequest request) {
    const HRESULT initialised = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE (COM already initialised on this thread) is a success and must be balanced too.
    VELMORA_TRY(wrap_hresult(initialised, "初始化 COM 失败"));
    auto result = write_shortcut_link(request);
    ::CoUninitialize();
    return result;
}

Status create_shortcut(const ShortcutRequest& request, ShortcutThreadBody body) {
    std::optional<Status> result;
    try {
        // The thread gets its own copy of the request; `result` is only read after the join.
        std::thread thread([&result, body, copy = request]() mutable {
            try {
                result = body(std::move(copy));
            } catch (...) {
                result.reset();
            }
        });
        thread.join();
    } catch (const std::system_error&) {
        return fail(platform_error("无法启动创建快捷方式的线程"));
    }
    if (!result) return fail(platform_error("创建快捷方式的线程异常退出"));
    return std::move(*result);
}

}  // namespace velmora::win
