// Stands in for the account loader and the shortcut writer until they land.
#include "app/app.h"
#include "app/workers.h"

namespace velmora {

Result<LoadResult> load_accounts(std::optional<std::string> /*user*/) {
    return fail(platform_error("账户加载尚未实现"));
}

void make_account_shortcut(App& /*app*/, std::size_t /*index*/) {}

}  // namespace velmora
