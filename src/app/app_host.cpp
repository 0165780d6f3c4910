#include "app/app_host.h"

#include <system_error>

namespace velmora {

Result<std::thread> AppHost::start_thread(std::function<void()> body) {
    try {
        return std::thread(std::move(body));
    } catch (const std::system_error&) {
        // The system refused the thread (out of resources); the caller reports it and stays usable.
        return fail(platform_error("后台任务无法启动，请稍后重试。"));
    }
}

}  // namespace velmora
