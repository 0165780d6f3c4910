// Stands in for the shortcut writer until it lands; the file goes when it does.
#include "app/app.h"

namespace velmora {

void make_account_shortcut(App& /*app*/, std::size_t /*index*/) {}

}  // namespace velmora
