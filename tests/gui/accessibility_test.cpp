#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gui_test_support.h"
#include "platform/windows/text_conversion.h"

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;
using testing::find_node;
using testing::post_click;
using testing::run_script;
using testing::Steps;

TEST(Accessibility, EachWidgetLeavesANodeAndAClickLeavesAnEvent) {
    bool ticked = false;
    std::vector<AccessEvent> click_events;
    Steps steps;
    steps.within(20, [](Context& ctx) { return find_node(ctx, "确定") != nullptr; })
        .then([](Context& ctx) {
            const AccessFrame& frame = ctx.accessibility();
            const AccessNode* button = frame.find("确定");
            EXPECT_EQ(button->description.role, AccessRole::Button);
            EXPECT_TRUE(button->description.enabled);
            EXPECT_FALSE(button->description.selected.has_value());
            const AccessNode* box = frame.find("遮挡账户名");
            const AccessNode* option = frame.find("浅色");
            const AccessNode* card = frame.find("张三\n最近登录");
            if (box == nullptr || option == nullptr || card == nullptr) {
                ADD_FAILURE() << "a widget left no node";
                return true;
            }
            EXPECT_EQ(box->description.role, AccessRole::CheckBox);
            EXPECT_EQ(box->description.selected, false);
            EXPECT_EQ(option->description.role, AccessRole::RadioButton);
            EXPECT_EQ(option->description.selected, true);
            EXPECT_EQ(card->description.role, AccessRole::ListBoxOption);
            EXPECT_FALSE(card->description.enabled);
            EXPECT_TRUE(frame.events.empty());
            post_click(ctx, box->rect.center());
            return true;
        })
        .within(20, [&](Context& ctx) {
            for (const auto& event : ctx.accessibility().events)
                if (event.description.label == "遮挡账户名") click_events.push_back(event);
            return !click_events.empty() && click_events.back().kind == AccessEventKind::Clicked;
        })
        .then([&](Context& ctx) {
            // The press gives the box the focus, the release clicks it.
            EXPECT_EQ(click_events.back().kind, AccessEventKind::Clicked);
            EXPECT_EQ(ctx.accessibility().find("遮挡账户名")->description.selected, true);
            return true;
        });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            ui.button("确定");
            ui.checkbox(ticked, "遮挡账户名");
            ui.selectable_button(true, "浅色");
            ui.enabled_scope(false, [](Ui& scope) {
                const Response card = scope.allocate_exact_size({200, 58}, Sense::clicks());
                scope.describe(card, {AccessRole::ListBoxOption, "张三\n最近登录", scope.is_enabled(), true});
            });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_TRUE(ticked);
}

// ---- A UI Automation client, through the C API of uiautomationcore.dll (MinGW has no import library
// and no usable C++ declarations for it).

using Node = void*;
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


struct ClientResult {
    bool found_root = false;
    std::vector<std::string> names;
    std::vector<int> control_types;
};

ClientResult walk_as_client(HWND window) {
    ClientResult result;
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HMODULE module = ::LoadLibraryW(L"uiautomationcore.dll");
    auto get = [module](const char* name) { return reinterpret_cast<void*>(::GetProcAddress(module, name)); };
    using FromHandle = HRESULT(WINAPI*)(HWND, Node*);
    using GetProperty = HRESULT(WINAPI*)(Node, int, VARIANT*);
    using Navigate = HRESULT(WINAPI*)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*);
    using FromVariant = HRESULT(WINAPI*)(VARIANT*, Node*);
    using Release = BOOL(WINAPI*)(Node);
    const auto from_handle = reinterpret_cast<FromHandle>(get("UiaNodeFromHandle"));
    const auto get_property = reinterpret_cast<GetProperty>(get("UiaGetPropertyValue"));
    const auto navigate = reinterpret_cast<Navigate>(get("UiaNavigate"));
    const auto from_variant = reinterpret_cast<FromVariant>(get("UiaHUiaNodeFromVariant"));
    const auto release = reinterpret_cast<Release>(get("UiaNodeRelease"));
    if (!from_handle || !get_property || !navigate || !from_variant || !release) return result;

    Node root = nullptr;
    if (FAILED(from_handle(window, &root)) || root == nullptr) return result;
    result.found_root = true;
    Condition all{0};
    CacheRequest request{&all, 1, nullptr, 0, nullptr, 0, 1};
    Node node = root;
    int direction = 3;  // first child, then next sibling
    for (int guard = 0; guard < 50; ++guard) {
        SAFEARRAY* data = nullptr;
        BSTR tree = nullptr;
        if (FAILED(navigate(node, direction, &all, &request, &data, &tree)) || data == nullptr) break;
        LONG index[2] = {0, 0};
        VARIANT cell;
        ::VariantInit(&cell);
        Node next = nullptr;
        if (SUCCEEDED(::SafeArrayGetElement(data, index, &cell))) from_variant(&cell, &next);
        ::VariantClear(&cell);
        ::SafeArrayDestroy(data);
        ::SysFreeString(tree);
        if (node != root) release(node);
        node = next;
        if (node == nullptr) break;
        direction = 1;
        VARIANT name;
        ::VariantInit(&name);
        if (SUCCEEDED(get_property(node, 30005, &name)) && name.vt == VT_BSTR)
            result.names.push_back(win::to_utf8_lossy(name.bstrVal));
        ::VariantClear(&name);
        VARIANT type;
        ::VariantInit(&type);
        if (SUCCEEDED(get_property(node, 30003, &type)) && type.vt == VT_I4) result.control_types.push_back(type.lVal);
        ::VariantClear(&type);
    }
    if (node != nullptr && node != root) release(node);
    release(root);
    ::CoUninitialize();
    return result;
}

// Wine's client API walks the tree and reads properties; its pattern calls are stubs, so activation is
// tested on the provider itself below.
TEST(Accessibility, UiAutomationClientsFindTheWidgetsByNameAndType) {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> client_done{false};
    ClientResult result;
    std::thread client;
    Steps steps;
    steps.within(20, [](Context& ctx) { return find_node(ctx, "确定") != nullptr; })
        .then([&](Context& ctx) {
            const HWND hwnd = testing::window_of(ctx);
            // The client works from its own thread; the window's thread keeps answering it.
            client = std::thread([&, hwnd] {
                result = walk_as_client(hwnd);
                client_done = true;
            });
            return true;
        })
        .within(400, [&](Context&) { return client_done.load(); });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            ui.button("确定");
            bool value = true;
            ui.checkbox(value, "遮挡昵称");
        },
    });
    if (client.joinable()) client.join();
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_TRUE(result.found_root);
    EXPECT_NE(std::find(result.names.begin(), result.names.end(), "确定"), result.names.end());
    EXPECT_NE(std::find(result.names.begin(), result.names.end(), "遮挡昵称"), result.names.end());
    EXPECT_NE(std::find(result.control_types.begin(), result.control_types.end(), 50002), result.control_types.end());
}

}  // namespace
}  // namespace velmora::gui
