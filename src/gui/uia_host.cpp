/*
 * Connects the window and the frame loop to UI Automation. on_get_object hands the root to
 * clients, and frame_finished copies each frame's nodes into the shared state and raises that
 * frame's events. take_activation passes client activations back to the frame loop, and disconnect
 * cuts clients off when the window goes away. served_ records that a client has been answered;
 * both events and the final call to UI Automation depend on it.
 */
#include "gui/uia_host.h"

#include <utility>

#include "gui/uia_elements.h"

namespace velmora::gui::detail {

UiaHost::UiaHost(HWND window) : state_(std::make_shared<UiaState>()) {
    state_->window = window;
    // The root starts with one reference, which the host keeps until its destructor.
    root_ = new UiaRoot(state_);
}

UiaHost::~UiaHost() {
    disconnect();
    // Elements that clients still hold keep the root and the state alive after this release.
    root_->Release();
}

LRESULT UiaHost::on_get_object(WPARAM wparam, LPARAM lparam) {
    // Other object ids return 0 without an answer from here.
    if (static_cast<long>(lparam) != uia_root_object_id) return 0;
    const auto& api = uia_api();
    HWND window = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        window = state_->window;
    }
    if (!api.usable() || window == nullptr) return 0;
    served_ = true;
    // If the thread cannot start, answers_ stays empty and the provider is returned on this
    // thread.
    if (!answers_) answers_ = UiaAnswerThread::start();
    // Long enough for any answer that comes at all; a client that got none asks again.
    constexpr std::chrono::milliseconds answer_limit{2000};
    if (answers_) return answers_->answer(window, wparam, lparam, root_, answer_limit);
    return api.return_raw_element_provider(window, wparam, lparam, root_);
}

void UiaHost::frame_finished(const AccessFrame& frame, float pixels_per_point) {
    HWND window = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        window = state_->window;
        if (window == nullptr) return;
        state_->nodes = frame.nodes;
        state_->pixels_per_point = pixels_per_point;
        // Client point (0, 0) in screen pixels, used as the origin for bounds and hit tests.
        POINT origin{0, 0};
        ::ClientToScreen(window, &origin);
        state_->client_origin = origin;
    }
    // Events only reach clients that asked for the tree; without one nothing is loaded or raised.
    if (!served_ || frame.events.empty()) return;
    const auto& api = uia_api();
    // When the listening check is unavailable, events are raised anyway.
    if (api.raise_automation_event == nullptr || (api.clients_are_listening && !api.clients_are_listening())) return;
    for (const auto& event : frame.events) {
        EVENTID id = 0;
        // Checkbox clicks, and clicks on non-buttons that have no selected value, raise nothing.
        if (event.kind == AccessEventKind::FocusGained) id = focus_changed_event;
        else if (event.kind == AccessEventKind::Clicked && event.description.role == AccessRole::Button) id = invoked_event;
        else if (event.kind == AccessEventKind::Clicked && event.description.selected.has_value() &&
                 event.description.role != AccessRole::CheckBox)
            id = element_selected_event;
        if (id == 0) continue;
        IRawElementProviderSimple* element = make_element(*root_, event.id.value());
        api.raise_automation_event(element, id);
        // Releases the reference that make_element handed out, once the event is raised.
        element->Release();
    }
}

IRawElementProviderFragmentRoot* UiaHost::root_provider() const { return root_; }

std::optional<std::uint32_t> UiaHost::take_activation() {
    std::lock_guard lock(state_->mutex);
    // First in, first out: each call returns the oldest queued activation.
    if (state_->activations.empty()) return std::nullopt;
    const std::uint32_t id = state_->activations.front();
    state_->activations.pop_front();
    return id;
}

void UiaHost::disconnect() {
    HWND window = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        // Clearing the window makes every element's find fail.
        window = std::exchange(state_->window, nullptr);
        state_->nodes.clear();
        state_->activations.clear();
    }
    // Tells UI Automation to drop what it holds for the window.
    if (served_ && window != nullptr) uia_api().return_raw_element_provider(window, 0, 0, nullptr);
    served_ = false;
}

}  // namespace velmora::gui::detail
