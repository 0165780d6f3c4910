#include "gui/uia_host.h"

namespace velmora::gui::detail {

UiaHost::UiaHost(HWND, ShellCore&) {}
UiaHost::~UiaHost() = default;
LRESULT UiaHost::on_get_object(WPARAM, LPARAM) { return 0; }
void UiaHost::frame_finished(const AccessFrame&) {}
void UiaHost::disconnect() {}

}  // namespace velmora::gui::detail
