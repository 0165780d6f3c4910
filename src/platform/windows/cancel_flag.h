#pragma once

#include <atomic>

namespace velmora {

// Set by the UI thread, read by the running operation; each holder shares one flag (std::shared_ptr).
using CancelFlag = std::atomic<bool>;

}  // namespace velmora
