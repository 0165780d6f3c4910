#include "gui/uia_host.h"

#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include "gui/uia_patterns.h"
#include "platform/windows/text_conversion.h"

namespace velmora::gui::detail {

namespace {

// ---- uiautomationcore.dll, resolved at run time: MinGW has its headers but no import library.

struct UiaApi {
    using ReturnRawElementProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
    using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    using RaiseAutomationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, EVENTID);
    using ClientsAreListening = BOOL(WINAPI*)();

    ReturnRawElementProvider return_raw_element_provider = nullptr;
    HostProviderFromHwnd host_provider_from_hwnd = nullptr;
    RaiseAutomationEvent raise_automation_event = nullptr;
    ClientsAreListening clients_are_listening = nullptr;

    [[nodiscard]] bool usable() const { return return_raw_element_provider && host_provider_from_hwnd; }
};

template <class Function>
Function resolve(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Loaded on the first request of a client, never unloaded: clients may hold elements until the process ends.
const UiaApi& uia_api() {
    static const UiaApi api = [] {
        UiaApi loaded;
        HMODULE module = ::LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr) return loaded;
        loaded.return_raw_element_provider = resolve<UiaApi::ReturnRawElementProvider>(module, "UiaReturnRawElementProvider");
        loaded.host_provider_from_hwnd = resolve<UiaApi::HostProviderFromHwnd>(module, "UiaHostProviderFromHwnd");
        loaded.raise_automation_event = resolve<UiaApi::RaiseAutomationEvent>(module, "UiaRaiseAutomationEvent");
        loaded.clients_are_listening = resolve<UiaApi::ClientsAreListening>(module, "UiaClientsAreListening");
        return loaded;
    }();
    return api;
}

// ---- from uiautomationcoreapi.h, which does not compile as C++ (a parameter is named `new`)

constexpr long uia_root_object_id = -25;
constexpr HRESULT element_not_enabled = static_cast<HRESULT>(0x80040200);
constexpr HRESULT element_not_available = static_cast<HRESULT>(0x80040201);
constexpr HRESULT invalid_operation = static_cast<HRESULT>(0x80131509);

CONTROLTYPEID control_type(AccessRole role) {
    switch (role) {
        case AccessRole::Button:
            return button_control;
        case AccessRole::CheckBox:
            return check_box_control;
        case AccessRole::ListBoxOption:
            return list_item_control;
        case AccessRole::RadioButton:
            return radio_button_control;
    }
    return button_control;
}

PATTERNID pattern_of(AccessRole role) {
    switch (role) {
        case AccessRole::Button:
            return invoke_pattern;
        case AccessRole::CheckBox:
            return toggle_pattern;
        case AccessRole::ListBoxOption:
        case AccessRole::RadioButton:
            return selection_item_pattern;
    }
    return invoke_pattern;
}

void set_bool(VARIANT* v, bool value) {
    v->vt = VT_BOOL;
    v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void set_int(VARIANT* v, int value) {
    v->vt = VT_I4;
    v->lVal = value;
}

HRESULT set_text(VARIANT* v, const std::string& utf8) {
    const std::wstring wide = win::to_wide(utf8);
    v->bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (v->bstrVal == nullptr) return E_OUTOFMEMORY;
    v->vt = VT_BSTR;
    return S_OK;
}

// A reference count shared by the classes below.
class RefCounted {
protected:
    virtual ~RefCounted() = default;
    ULONG add_ref() { return ++references_; }
    ULONG release() {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> references_{1};
};

class UiaElement;

}  // namespace

class UiaRoot final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot,
                      private RefCounted {
public:
    explicit UiaRoot(std::shared_ptr<UiaState> state) : state_(std::move(state)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple))
            *out = static_cast<IRawElementProviderSimple*>(this);
        else if (riid == __uuidof(IRawElementProviderFragment))
            *out = static_cast<IRawElementProviderFragment*>(this);
        else if (riid == __uuidof(IRawElementProviderFragmentRoot))
            *out = static_cast<IRawElementProviderFragmentRoot*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        add_ref();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return add_ref(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        if (options == nullptr) return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** provider) override {
        if (provider == nullptr) return E_POINTER;
        *provider = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
        if (value == nullptr) return E_POINTER;
        ::VariantInit(value);
        if (property == UIA_ControlTypePropertyId) set_int(value, pane_control);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        if (host == nullptr) return E_POINTER;
        *host = nullptr;
        std::lock_guard lock(state_->mutex);
        if (state_->window == nullptr) return element_not_available;
        const auto& api = uia_api();
        return api.host_provider_from_hwnd ? api.host_provider_from_hwnd(state_->window, host) : S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override {
        if (id == nullptr) return E_POINTER;
        *id = nullptr;  // the host provider gives the window's
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override {
        if (rect == nullptr) return E_POINTER;
        *rect = {};  // the host provider gives the window's
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override {
        if (roots == nullptr) return E_POINTER;
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override {
        if (root == nullptr) return E_POINTER;
        add_ref();
        *root = this;
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override;

    [[nodiscard]] const std::shared_ptr<UiaState>& state() const { return state_; }
    [[nodiscard]] IRawElementProviderFragment* element_at(std::size_t index);

private:
    std::shared_ptr<UiaState> state_;
};

namespace {

// One node of the last frame, found again by its id on every call.
class UiaElement final : public IRawElementProviderSimple,
                         public IRawElementProviderFragment,
                         public IInvokeProvider,
                         public IToggleProvider,
                         public ISelectionItemProvider,
                         private RefCounted {
public:
    UiaElement(UiaRoot* root, std::uint32_t id) : root_(root), id_(id) { root_->AddRef(); }
    ~UiaElement() override { root_->Release(); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple))
            *out = static_cast<IRawElementProviderSimple*>(this);
        else if (riid == __uuidof(IRawElementProviderFragment))
            *out = static_cast<IRawElementProviderFragment*>(this);
        else if (riid == iid_invoke)
            *out = static_cast<IInvokeProvider*>(this);
        else if (riid == iid_toggle)
            *out = static_cast<IToggleProvider*>(this);
        else if (riid == iid_selection_item)
            *out = static_cast<ISelectionItemProvider*>(this);
        else
            return E_NOINTERFACE;
        add_ref();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return add_ref(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        if (options == nullptr) return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override {
        if (provider == nullptr) return E_POINTER;
        *provider = nullptr;
        std::lock_guard lock(state().mutex);
        const AccessNode* node = find();
        if (node == nullptr) return element_not_available;
        if (pattern != pattern_of(node->description.role)) return S_OK;
        add_ref();
        if (pattern == invoke_pattern) *provider = static_cast<IInvokeProvider*>(this);
        else if (pattern == toggle_pattern) *provider = static_cast<IToggleProvider*>(this);
        else *provider = static_cast<ISelectionItemProvider*>(this);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
        if (value == nullptr) return E_POINTER;
        ::VariantInit(value);
        std::lock_guard lock(state().mutex);
        const AccessNode* node = find();
        if (node == nullptr) return element_not_available;
        const AccessDescription& d = node->description;
        switch (property) {
            case UIA_NamePropertyId:
                return set_text(value, d.label);
            case UIA_ControlTypePropertyId:
                set_int(value, control_type(d.role));
                break;
            case UIA_IsEnabledPropertyId:
                set_bool(value, d.enabled);
                break;
            case UIA_IsKeyboardFocusablePropertyId:
                set_bool(value, d.enabled);
                break;
            case UIA_HasKeyboardFocusPropertyId:
                set_bool(value, node->focused);
                break;
            case UIA_IsControlElementPropertyId:
            case UIA_IsContentElementPropertyId:
                set_bool(value, true);
                break;
            case UIA_AutomationIdPropertyId: {
                char text[16];
                std::snprintf(text, sizeof text, "%08X", id_);
                return set_text(value, text);
            }
            default:
                break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        if (host == nullptr) return E_POINTER;
        *host = nullptr;
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (direction == NavigateDirection_Parent) {
            root_->AddRef();
            *out = static_cast<IRawElementProviderFragment*>(root_);
            return S_OK;
        }
        std::size_t index = 0;
        {
            std::lock_guard lock(state().mutex);
            const AccessNode* node = find();
            if (node == nullptr) return element_not_available;
            index = static_cast<std::size_t>(node - state().nodes.data());
        }
        if (direction == NavigateDirection_NextSibling) *out = root_->element_at(index + 1);
        if (direction == NavigateDirection_PreviousSibling && index > 0) *out = root_->element_at(index - 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override {
        if (id == nullptr) return E_POINTER;
        *id = ::SafeArrayCreateVector(VT_I4, 0, 2);
        if (*id == nullptr) return E_OUTOFMEMORY;
        LONG index = 0;
        int parts[2] = {append_runtime_id, static_cast<int>(id_)};
        for (int& part : parts) {
            ::SafeArrayPutElement(*id, &index, &part);
            ++index;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override {
        if (rect == nullptr) return E_POINTER;
        *rect = {};
        std::lock_guard lock(state().mutex);
        const AccessNode* node = find();
        if (node == nullptr) return element_not_available;
        const float ppp = state().pixels_per_point;
        rect->left = state().client_origin.x + node->rect.min.x * ppp;
        rect->top = state().client_origin.y + node->rect.min.y * ppp;
        rect->width = node->rect.width() * ppp;
        rect->height = node->rect.height() * ppp;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override {
        if (roots == nullptr) return E_POINTER;
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override {
        if (root == nullptr) return E_POINTER;
        root_->AddRef();
        *root = root_;
        return S_OK;
    }

    // The patterns all act like a click on the widget, which happens in the next frame.
    HRESULT STDMETHODCALLTYPE Invoke() override { return activate(); }
    HRESULT STDMETHODCALLTYPE Toggle() override { return activate(); }
    HRESULT STDMETHODCALLTYPE get_ToggleState(int* toggle) override {
        if (toggle == nullptr) return E_POINTER;
        std::lock_guard lock(state().mutex);
        const AccessNode* node = find();
        if (node == nullptr) return element_not_available;
        *toggle = node->description.selected.value_or(false) ? toggle_on : toggle_off;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Select() override {
        {
            std::lock_guard lock(state().mutex);
            const AccessNode* node = find();
            if (node == nullptr) return element_not_available;
            if (node->description.selected.value_or(false)) return S_OK;
        }
        return activate();
    }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return invalid_operation; }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) override {
        if (selected == nullptr) return E_POINTER;
        std::lock_guard lock(state().mutex);
        const AccessNode* node = find();
        if (node == nullptr) return element_not_available;
        *selected = node->description.selected.value_or(false) ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) override {
        if (container == nullptr) return E_POINTER;
        *container = nullptr;
        return S_OK;
    }

private:
    [[nodiscard]] UiaState& state() const { return *root_->state(); }

    // Callers hold the state's lock.
    [[nodiscard]] const AccessNode* find() const {
        if (state().window == nullptr) return nullptr;
        for (const auto& node : state().nodes)
            if (node.id.value() == id_) return &node;
        return nullptr;
    }

    HRESULT activate() {
        HWND window = nullptr;
        {
            std::lock_guard lock(state().mutex);
            const AccessNode* node = find();
            if (node == nullptr) return element_not_available;
            if (!node->description.enabled) return element_not_enabled;
            state().activations.push_back(id_);
            window = state().window;
        }
        // Any message wakes the frame loop; this one draws a frame.
        ::PostMessageW(window, WM_APP + 1, 0, 0);
        return S_OK;
    }

    UiaRoot* root_;
    std::uint32_t id_;
};

}  // namespace

IRawElementProviderFragment* UiaRoot::element_at(std::size_t index) {
    std::uint32_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->window == nullptr || index >= state_->nodes.size()) return nullptr;
        id = state_->nodes[index].id.value();
    }
    return static_cast<IRawElementProviderFragment*>(new UiaElement(this, id));
}

HRESULT UiaRoot::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    std::size_t count = 0;
    {
        std::lock_guard lock(state_->mutex);
        count = state_->nodes.size();
    }
    if (count == 0) return S_OK;
    if (direction == NavigateDirection_FirstChild) *out = element_at(0);
    if (direction == NavigateDirection_LastChild) *out = element_at(count - 1);
    return S_OK;
}

HRESULT UiaRoot::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    std::optional<std::size_t> hit;
    {
        std::lock_guard lock(state_->mutex);
        const float ppp = state_->pixels_per_point;
        const Vec2 point{static_cast<float>((x - state_->client_origin.x) / ppp),
                         static_cast<float>((y - state_->client_origin.y) / ppp)};
        // The last node drawn lies on top.
        for (std::size_t i = state_->nodes.size(); i-- > 0;) {
            if (state_->nodes[i].rect.contains(point)) {
                hit = i;
                break;
            }
        }
    }
    if (hit) *out = element_at(*hit);
    return S_OK;
}

HRESULT UiaRoot::GetFocus(IRawElementProviderFragment** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    std::optional<std::size_t> focused;
    {
        std::lock_guard lock(state_->mutex);
        for (std::size_t i = 0; i < state_->nodes.size(); ++i)
            if (state_->nodes[i].focused) focused = i;
    }
    if (focused) *out = element_at(*focused);
    return S_OK;
}

UiaHost::UiaHost(HWND window) : state_(std::make_shared<UiaState>()) {
    state_->window = window;
    root_ = new UiaRoot(state_);
}

UiaHost::~UiaHost() {
    disconnect();
    root_->Release();
}

LRESULT UiaHost::on_get_object(WPARAM wparam, LPARAM lparam) {
    if (static_cast<long>(lparam) != uia_root_object_id) return 0;
    const auto& api = uia_api();
    HWND window = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        window = state_->window;
    }
    if (!api.usable() || window == nullptr) return 0;
    served_ = true;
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
        POINT origin{0, 0};
        ::ClientToScreen(window, &origin);
        state_->client_origin = origin;
    }
    // Events only reach clients that asked for the tree; without one nothing is loaded or raised.
    if (!served_ || frame.events.empty()) return;
    const auto& api = uia_api();
    if (api.raise_automation_event == nullptr || (api.clients_are_listening && !api.clients_are_listening())) return;
    for (const auto& event : frame.events) {
        EVENTID id = 0;
        if (event.kind == AccessEventKind::FocusGained) id = focus_changed_event;
        else if (event.kind == AccessEventKind::Clicked && event.description.role == AccessRole::Button) id = invoked_event;
        else if (event.kind == AccessEventKind::Clicked && event.description.selected.has_value() &&
                 event.description.role != AccessRole::CheckBox)
            id = element_selected_event;
        if (id == 0) continue;
        auto* element = new UiaElement(root_, event.id.value());
        api.raise_automation_event(static_cast<IRawElementProviderSimple*>(element), id);
        element->Release();
    }
}

IRawElementProviderFragmentRoot* UiaHost::root_provider() const { return root_; }

std::optional<std::uint32_t> UiaHost::take_activation() {
    std::lock_guard lock(state_->mutex);
    if (state_->activations.empty()) return std::nullopt;
    const std::uint32_t id = state_->activations.front();
    state_->activations.pop_front();
    return id;
}

void UiaHost::disconnect() {
    HWND window = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        window = std::exchange(state_->window, nullptr);
        state_->nodes.clear();
        state_->activations.clear();
    }
    // Tells UI Automation to drop what it holds for the window.
    if (served_ && window != nullptr) uia_api().return_raw_element_provider(window, 0, 0, nullptr);
    served_ = false;
}

}  // namespace velmora::gui::detail
