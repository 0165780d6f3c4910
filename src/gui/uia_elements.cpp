/*
 * Wraps the nodes of the last finished frame as UI Automation providers: one UiaElement per node,
 * holding only the root and a node id and finding its node again in the shared UiaState on every
 * call. The root's navigation, hit testing and focus lookup pick an index in the node vector and
 * pass it to element_at, which turns it into an id and a new element. Every read takes the state's
 * mutex. Activations (Invoke, Toggle, Select) are queued in the state, and the window gets a
 * posted message so the frame loop picks them up. Once the window is cleared from the state, every
 * element answers element_not_available.
 */
#include "gui/uia_elements.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/windows/text_conversion.h"

namespace velmora::gui::detail {

namespace {

// Maps a role to the value reported for UIA_ControlTypePropertyId; the switch has a case for every
// AccessRole enumerator.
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
        case AccessRole::Text:
            return text_control;
        case AccessRole::Window:
            return window_control;
        case AccessRole::Pane:
            return pane_control;
    }
    // Reached only for a role value that matches no case, which then reports as a button.
    return button_control;
}

// Texts and containers have none.
std::optional<PATTERNID> pattern_of(AccessRole role) {
    // Options and radio buttons share the selection-item pattern; a nullopt result makes
    // GetPatternProvider hand back no provider.
    switch (role) {
        case AccessRole::Button:
            return invoke_pattern;
        case AccessRole::CheckBox:
            return toggle_pattern;
        case AccessRole::ListBoxOption:
        case AccessRole::RadioButton:
            return selection_item_pattern;
        case AccessRole::Text:
        case AccessRole::Window:
        case AccessRole::Pane:
            break;
    }
    return std::nullopt;
}

void set_bool(VARIANT* v, bool value) {
    v->vt = VT_BOOL;
    v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void set_int(VARIANT* v, int value) {
    v->vt = VT_I4;
    v->lVal = value;
}

// Converts UTF-8 to UTF-16 and copies it into a new BSTR. vt is set only after the allocation
// succeeds, so on failure the variant stays VT_EMPTY from VariantInit.
HRESULT set_text(VARIANT* v, const std::string& utf8) {
    const std::wstring wide = win::to_wide(utf8);
    v->bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (v->bstrVal == nullptr) return E_OUTOFMEMORY;
    v->vt = VT_BSTR;
    return S_OK;
}


// One object implements the fragment interfaces and all three pattern interfaces;
// GetPatternProvider decides per role which pattern a client is given.
class UiaElement final : public IRawElementProviderSimple,
                         public IRawElementProviderFragment,
                         public IInvokeProvider,
                         public IToggleProvider,
                         public ISelectionItemProvider,
                         public RefCounted<UiaElement> {
public:
    // Each element holds a reference on the root, so the root, and through it the shared state,
    // outlive every element a client still holds.
    UiaElement(UiaRoot* root, std::uint32_t id) : root_(root), id_(id) { root_->AddRef(); }
    ~UiaElement() { root_->Release(); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // IUnknown is answered with the IRawElementProviderSimple base so that every query for
        // IUnknown yields the same pointer, as COM identity requires; the pattern interfaces are
        // answered whatever the role.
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
        // Each successful query hands out one new reference for the caller to release.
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
        // An empty optional compares unequal to any id, so roles without a pattern, and patterns
        // other than the role's own, return S_OK with a null provider.
        if (pattern_of(node->description.role) != pattern) return S_OK;
        add_ref();
        // Only the role's own pattern gets this far, so the final else is the selection-item case.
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
        // Properties not listed here leave the variant VT_EMPTY and still return S_OK.
        switch (property) {
            case UIA_NamePropertyId:
                // Returned directly because set_text can fail with E_OUTOFMEMORY.
                return set_text(value, d.label);
            case UIA_ControlTypePropertyId:
                set_int(value, control_type(d.role));
                break;
            case UIA_IsEnabledPropertyId:
                set_bool(value, d.enabled);
                break;
            case UIA_IsKeyboardFocusablePropertyId:
                set_bool(value, d.enabled && is_interactive(d.role));
                break;
            case UIA_IsOffscreenPropertyId:
                set_bool(value, node->offscreen());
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
                // The id as eight upper-case hex digits: id 255 gives "000000FF". The 16 bytes
                // leave room for those nine characters, terminator included.
                std::snprintf(text, sizeof text, "%08X", id_);
                return set_text(value, text);
            }
            default:
                break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        // Child elements report no host; the root supplies the window's host provider.
        if (host == nullptr) return E_POINTER;
        *host = nullptr;
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Only the target's id leaves the locked block, and the element is created after the lock
        // is released; it finds its node again on each call.
        std::optional<std::uint32_t> target;
        {
            std::lock_guard lock(state().mutex);
            const AccessNode* node = find();
            if (node == nullptr) return element_not_available;
            const auto& tree = state().nodes;
            // find returns a pointer into this same vector under the same lock, so the difference
            // is the node's index in draw order.
            const auto index = static_cast<std::size_t>(node - tree.data());
            const auto parent = node->parent;
            // A node is in a container when its parent equals that container's id; an empty
            // container means top level, directly under the root.
            const auto in = [&](std::size_t i, std::optional<Id> container) { return tree[i].parent == container; };
            switch (direction) {
                case NavigateDirection_Parent:
                    // A parent id that names no node in the current frame is treated like having
                    // no parent.
                    if (parent) {
                        for (const auto& other : tree)
                            if (other.id == *parent) target = other.id.value();
                    }
                    // Top-level nodes, and nodes whose parent is gone, report the root as their
                    // parent, add-referenced for the caller.
                    if (!target) {
                        root_->AddRef();
                        *out = static_cast<IRawElementProviderFragment*>(root_);
                        return S_OK;
                    }
                    break;
                case NavigateDirection_NextSibling:
                    // Siblings are the nearest nodes after or before this one in vector order that
                    // share its parent. With A (no parent), B (parent A) and C (no parent), C is
                    // A's next sibling and B is skipped.
                    for (std::size_t i = index + 1; i < tree.size() && !target; ++i)
                        if (in(i, parent)) target = tree[i].id.value();
                    break;
                case NavigateDirection_PreviousSibling:
                    // i-- > 0 tests and then decrements, so the scan starts at index - 1 and stops
                    // after 0 without wrapping around.
                    for (std::size_t i = index; i-- > 0 && !target;)
                        if (in(i, parent)) target = tree[i].id.value();
                    break;
                case NavigateDirection_FirstChild:
                    // Children are the nodes whose parent is this node's id. The whole vector is
                    // scanned, taking the first match from the front here or, for LastChild, from
                    // the back.
                    for (std::size_t i = 0; i < tree.size() && !target; ++i)
                        if (in(i, node->id)) target = tree[i].id.value();
                    break;
                case NavigateDirection_LastChild:
                    for (std::size_t i = tree.size(); i-- > 0 && !target;)
                        if (in(i, node->id)) target = tree[i].id.value();
                    break;
            }
        }
        // The new element carries the one reference the caller owns. When no target was found,
        // *out stays null.
        if (target) *out = static_cast<IRawElementProviderFragment*>(new UiaElement(root_, *target));
        return S_OK;
    }
    // The runtime id is two integers, append_runtime_id and then the node id. It is built from id_
    // alone, so it takes no lock and still answers after the node is gone.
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
    // Converts the visible part from points to screen pixels. With client_origin.x 100,
    // visible.min.x 10 and 1.5 pixels per point, left is 100 + 15 = 115.
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override {
        if (rect == nullptr) return E_POINTER;
        *rect = {};
        std::lock_guard lock(state().mutex);
        const AccessNode* node = find();
        if (node == nullptr) return element_not_available;
        // What the user sees of it: none for a widget scrolled out of view.
        const Rect visible = node->visible_rect();
        if (node->offscreen()) return S_OK;
        const float ppp = state().pixels_per_point;
        rect->left = state().client_origin.x + visible.min.x * ppp;
        rect->top = state().client_origin.y + visible.min.y * ppp;
        rect->width = visible.width() * ppp;
        rect->height = visible.height() * ppp;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override {
        if (roots == nullptr) return E_POINTER;
        *roots = nullptr;
        return S_OK;
    }
    // Focus requests are accepted but change nothing.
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
    // The lock is dropped before activate, because activate takes the same non-recursive mutex
    // itself.
    HRESULT STDMETHODCALLTYPE Select() override {
        {
            std::lock_guard lock(state().mutex);
            const AccessNode* node = find();
            if (node == nullptr) return element_not_available;
            // An item that is already selected is not clicked again.
            if (node->description.selected.value_or(false)) return S_OK;
        }
        return activate();
    }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Select(); }
    // Removal is refused with invalid_operation; only Select and AddToSelection act.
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
    // The root's shared_ptr keeps the state alive; elements reach the state only through the root.
    [[nodiscard]] UiaState& state() const { return *root_->state(); }

    // Callers hold the state's lock.
    [[nodiscard]] const AccessNode* find() const {
        // After disconnect clears the window, every lookup fails.
        if (state().window == nullptr) return nullptr;
        // A linear search by id keeps the element tied to its node even when the node sits at
        // another index in a later frame.
        for (const auto& node : state().nodes)
            if (node.id.value() == id_) return &node;
        return nullptr;
    }

    // Queues the id for UiaHost::take_activation and wakes the window. A disabled node gives
    // element_not_enabled and queues nothing.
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

    // A borrowed pointer, kept alive by the reference taken in the constructor.
    UiaRoot* root_;
    std::uint32_t id_;
};

}  // namespace

// No lookup happens here, so an id that no node carries still yields an element, which then
// answers element_not_available.
IRawElementProviderSimple* make_element(UiaRoot& root, std::uint32_t id) {
    return static_cast<IRawElementProviderSimple*>(new UiaElement(&root, id));
}

// Reads the id under the lock and releases the lock before creating the element. Returns null when
// the window is gone or the index is past the end, and callers pass that on as no element.
IRawElementProviderFragment* UiaRoot::element_at(std::size_t index) {
    std::uint32_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->window == nullptr || index >= state_->nodes.size()) return nullptr;
        id = state_->nodes[index].id.value();
    }
    return static_cast<IRawElementProviderFragment*>(new UiaElement(this, id));
}

// Only FirstChild and LastChild find anything; any other direction returns S_OK with *out null.
HRESULT UiaRoot::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The window's own content: the nodes that lie in no container.
    std::optional<std::size_t> child;
    {
        std::lock_guard lock(state_->mutex);
        const auto& tree = state_->nodes;
        if (direction == NavigateDirection_FirstChild) {
            for (std::size_t i = 0; i < tree.size() && !child; ++i)
                if (!tree[i].parent) child = i;
        }
        if (direction == NavigateDirection_LastChild) {
            for (std::size_t i = tree.size(); i-- > 0 && !child;)
                if (!tree[i].parent) child = i;
        }
    }
    if (child) *out = element_at(*child);
    return S_OK;
}

// x and y are screen pixels and are turned into points relative to the client area: x 300 with an
// origin of 100 and 2 pixels per point gives 100.
HRESULT UiaRoot::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    std::optional<std::size_t> hit;
    {
        std::lock_guard lock(state_->mutex);
        const float ppp = state_->pixels_per_point;
        const Vec2 point{static_cast<float>((x - state_->client_origin.x) / ppp),
                         static_cast<float>((y - state_->client_origin.y) / ppp)};
        // The last node drawn lies on top; a container is found only where none of its content lies.
        for (std::size_t i = state_->nodes.size(); i-- > 0;) {
            const AccessNode& node = state_->nodes[i];
            // Offscreen nodes are skipped even where their rectangle contains the point.
            if (!node.offscreen() && node.visible_rect().contains(point)) {
                hit = i;
                break;
            }
        }
    }
    if (hit) *out = element_at(*hit);
    return S_OK;
}

// If several nodes are marked focused, the last one in the vector wins. If none is, the result is
// null.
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

}  // namespace velmora::gui::detail
