/*
 * Reads the UI Automation tree of a window, possibly in another process, through functions of
 * uiautomationcore.dll looked up at run time. Api owns the library, the COM initialization and the
 * function pointers. Its step, text, number and flag each wrap one library call, and walk drives
 * step with a visitor to go depth first. UiaClient takes the window's root node once in its
 * constructor, and every query walks down from it, so a client without the functions or the root
 * answers with empty results. Element keeps one node alive after the walk and reaches the
 * functions through its client, so it must be destroyed before that client.
 */
#include "e2e/uia_client.h"

#include <oleauto.h>

#include <functional>
#include <utility>

#include "platform/windows/text_conversion.h"

namespace velmora::e2e {
namespace {

using Node = void*;
// Passed by pointer to the loaded navigate function, so the field order and types are the layout
// that function reads; step fills both with fixed values.
struct Condition {
    int type;  // 0: true
};
struct CacheRequest {
    Condition* view_condition;
    int scope;  // 1: the element itself
    int* properties;
    int property_count;
    int* patterns;
    int pattern_count;
    int element_mode;  // 1: full
};

constexpr int name_property = 30005;
constexpr int control_type_property = 30003;
constexpr int automation_id_property = 30011;
constexpr int enabled_property = 30010;
constexpr int focus_property = 30008;
constexpr int first_child = 3;
constexpr int next_sibling = 1;

}  // namespace

// Compares bytes. For the name "Ann\nlast", the wanted text "Ann" matches because the byte after
// the prefix is a line break, while "An" fails because that byte is 'n'. A wanted text longer than
// the name never matches.
bool first_line_matches(std::string_view name, std::string_view wanted) {
    return name == wanted || (name.size() > wanted.size() && name.substr(0, wanted.size()) == wanted &&
                              name[wanted.size()] == '\n');
}

// Holds everything tied to the loaded library behind UiaClient's pointer, so the header needs no
// UI Automation types.
struct UiaClient::Api {
    using FromHandle = HRESULT(WINAPI*)(HWND, Node*);
    using GetProperty = HRESULT(WINAPI*)(Node, int, VARIANT*);
    using Navigate = HRESULT(WINAPI*)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*);
    using FromVariant = HRESULT(WINAPI*)(VARIANT*, Node*);
    using Release = BOOL(WINAPI*)(Node);

    HMODULE module = nullptr;
    FromHandle from_handle = nullptr;
    GetProperty get_property = nullptr;
    Navigate navigate = nullptr;
    FromVariant from_variant = nullptr;
    Release release = nullptr;
    // Records whether this object's CoInitializeEx succeeded, so the destructor balances it only
    // then; a thread already in another apartment mode leaves it false.
    bool com = false;

    Api() {
        com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        module = ::LoadLibraryW(L"uiautomationcore.dll");
        // Without the library every pointer stays null, complete() is false and the client never
        // takes a root.
        if (module == nullptr) return;
        auto get = [this](const char* name) { return reinterpret_cast<void*>(::GetProcAddress(module, name)); };
        from_handle = reinterpret_cast<FromHandle>(get("UiaNodeFromHandle"));
        get_property = reinterpret_cast<GetProperty>(get("UiaGetPropertyValue"));
        navigate = reinterpret_cast<Navigate>(get("UiaNavigate"));
        from_variant = reinterpret_cast<FromVariant>(get("UiaHUiaNodeFromVariant"));
        release = reinterpret_cast<Release>(get("UiaNodeRelease"));
    }
    ~Api() {
        if (module != nullptr) ::FreeLibrary(module);
        if (com) ::CoUninitialize();
    }
    // UiaClient checks this once before its first call; none of the wrappers below test their
    // pointers.
    [[nodiscard]] bool complete() const {
        return from_handle && get_property && navigate && from_variant && release;
    }

    // Asks for the one node in the given direction, using a true condition and a cache of the
    // element alone, then turns the first cell of the returned array into a node. A failed call,
    // or no node that way, gives null, which ends walk's loops. The caller releases the result.
    Node step(Node node, int direction) const {
        Condition all{0};
        CacheRequest request{&all, 1, nullptr, 0, nullptr, 0, 1};
        SAFEARRAY* data = nullptr;
        BSTR tree = nullptr;
        // The tree description string is freed on both paths, failure included.
        if (FAILED(navigate(node, direction, &all, &request, &data, &tree)) || data == nullptr) {
            ::SysFreeString(tree);
            return nullptr;
        }
        // Two indices because the cell is read from a two-dimensional array; only its first cell
        // is used.
        LONG index[2] = {0, 0};
        VARIANT cell;
        ::VariantInit(&cell);
        Node next = nullptr;
        if (SUCCEEDED(::SafeArrayGetElement(data, index, &cell))) from_variant(&cell, &next);
        ::VariantClear(&cell);
        ::SafeArrayDestroy(data);
        ::SysFreeString(tree);
        return next;
    }

    // A failed call or a value that is not a non-null string gives an empty string, so a missing
    // name reads as an empty one.
    std::string text(Node node, int property) const {
        VARIANT value;
        ::VariantInit(&value);
        std::string result;
        if (SUCCEEDED(get_property(node, property, &value)) && value.vt == VT_BSTR && value.bstrVal != nullptr)
            result = win::to_utf8_lossy(value.bstrVal);
        ::VariantClear(&value);
        return result;
    }
    // A failed call or a value that is not a 32-bit integer gives 0.
    int number(Node node, int property) const {
        VARIANT value;
        ::VariantInit(&value);
        int result = 0;
        if (SUCCEEDED(get_property(node, property, &value)) && value.vt == VT_I4) result = value.lVal;
        ::VariantClear(&value);
        return result;
    }
    // A failed call or a value that is not a boolean gives false, so an unreadable focus or
    // enabled state reads as not focused or not enabled.
    bool flag(Node node, int property) const {
        VARIANT value;
        ::VariantInit(&value);
        bool result = false;
        if (SUCCEEDED(get_property(node, property, &value)) && value.vt == VT_BOOL) result = value.boolVal != VARIANT_FALSE;
        ::VariantClear(&value);
        return result;
    }

    // Visits every element below `node` depth first until the visitor says otherwise. A node the visitor
    // takes is not released here: it belongs to the visitor.
    enum class Visit { next, stop, take };
    // Children of `node` are visited at `depth`, and theirs at depth + 1. The method returns true
    // only when every element below was visited. A stop or take at any depth returns false up
    // every level, and a take also skips the taken node's children and all later siblings.
    bool walk(Node node, int depth, const std::function<Visit(Node, int)>& visit) const {
        for (Node child = step(node, first_child); child != nullptr;) {
            const Visit answer = visit(child, depth);
            if (answer == Visit::take) return false;
            const bool go_on = answer == Visit::next && walk(child, depth + 1, visit);
            // The sibling is fetched before the child is released, because navigation starts from
            // the child.
            const Node sibling = go_on ? step(child, next_sibling) : nullptr;
            release(child);
            if (!go_on) return false;
            child = sibling;
        }
        return true;
    }
};

// If the lookup fails, root_ stays null, connected() is false and every query returns empty.
UiaClient::UiaClient(HWND window) : api_(std::make_unique<Api>()) {
    if (!api_->complete()) return;
    Node root = nullptr;
    if (SUCCEEDED(api_->from_handle(window, &root))) root_ = root;
}

// This runs before api_ is destroyed, because members are destroyed after the destructor body, so
// the release function is still loaded.
UiaClient::~UiaClient() {
    if (root_ != nullptr) api_->release(root_);
}

bool UiaClient::connected() const { return root_ != nullptr; }

std::vector<UiaElement> UiaClient::elements() const {
    std::vector<UiaElement> result;
    if (root_ == nullptr) return result;
    // Children of the window get depth 0.
    api_->walk(root_, 0, [&](Node node, int depth) {
        result.push_back({api_->text(node, name_property), api_->number(node, control_type_property),
                          api_->text(node, automation_id_property), api_->flag(node, enabled_property),
                          api_->flag(node, focus_property), depth});
        return Api::Visit::next;
    });
    return result;
}

std::vector<std::string> UiaClient::names() const {
    std::vector<std::string> result;
    if (root_ == nullptr) return result;
    api_->walk(root_, 0, [&](Node node, int) {
        result.push_back(api_->text(node, name_property));
        return Api::Visit::next;
    });
    return result;
}

// Unlike find, this matches the whole name exactly and stops at the first match.
std::optional<bool> UiaClient::has_focus(std::string_view name) const {
    std::optional<bool> result;
    if (root_ == nullptr) return result;
    api_->walk(root_, 0, [&](Node node, int) {
        if (api_->text(node, name_property) != name) return Api::Visit::next;
        result = api_->flag(node, focus_property);
        return Api::Visit::stop;
    });
    return result;
}

std::optional<UiaClient::Element> UiaClient::find(std::string_view name) const {
    std::optional<Element> result;
    if (root_ == nullptr) return result;
    api_->walk(root_, 0, [&](Node node, int) {
        if (!first_line_matches(api_->text(node, name_property), name)) return Api::Visit::next;
        // The walk hands this node over with take, so the Element owns the release; the temporary
        // moved into the optional gives up its node.
        result.emplace(Element(*this, node));
        return Api::Visit::take;
    });
    return result;
}

// Nulling the source leaves a single owner, so the node is released once.
UiaClient::Element::Element(Element&& other) noexcept : client_(other.client_), node_(other.node_) {
    other.node_ = nullptr;
}

// Swapping gives this object's old node to the source, whose destructor releases it.
UiaClient::Element& UiaClient::Element::operator=(Element&& other) noexcept {
    std::swap(client_, other.client_);
    std::swap(node_, other.node_);
    return *this;
}

UiaClient::Element::~Element() {
    if (node_ != nullptr) client_->api_->release(node_);
}

// Each call reads live through the held node, so the answers follow the window's current state.
bool UiaClient::Element::focused() const { return client_->api_->flag(node_, focus_property); }
bool UiaClient::Element::enabled() const { return client_->api_->flag(node_, enabled_property); }
std::string UiaClient::Element::name() const { return client_->api_->text(node_, name_property); }

}  // namespace velmora::e2e
