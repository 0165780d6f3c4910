/*
 * Checks how the GUI exposes its widgets to assistive technology at three levels. The first is the
 * access frame the context builds each frame. The second is the window's UI Automation provider
 * interfaces, called directly in this process. The third is the e2e UiaClient reading the window
 * from another thread. Each test builds a Steps script whose steps receive the context and return
 * true when done, runs it in run_script with a draw callback that lays out the widgets, and checks
 * the variables the callback changed after run_script returns. The provider helpers follow COM
 * reference counting: each pointer they hand back carries a reference the caller must release.
 */
#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/uia_client.h"
#include "gui/uia_patterns.h"
#include "gui_test_support.h"
#include "platform/windows/text_conversion.h"

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;
using testing::find_node;
using testing::post_click;
using testing::run_script;
using testing::Steps;

// Checks the role, enabled state and selected state of the nodes left by a button, a checkbox, a
// selectable button and a described area in a disabled scope. It also checks that clicking the
// checkbox both records a Clicked event and ticks the box.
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
            // Returning true still ends the step, so a missing widget fails the test once instead
            // of being dereferenced below.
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
            // No input has been posted yet, so the first frame that shows the nodes carries no
            // events.
            EXPECT_TRUE(frame.events.empty());
            post_click(ctx, box->rect.center());
            return true;
        })
        .within(20, [&](Context& ctx) {
            // Events for the box from every frame are kept, and the step ends once the latest of
            // them is a click.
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
            // The card's enabled flag comes from the scope, so it is false here even though the
            // card senses clicks.
            ui.enabled_scope(false, [](Ui& scope) {
                const Response card = scope.allocate_exact_size({200, 58}, Sense::clicks());
                scope.describe(card, {AccessRole::ListBoxOption, "张三\n最近登录", scope.is_enabled(), true});
            });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    // Only the checkbox changes ticked during draw, so true means the click reached the widget
    // itself, not just the access tree.
    EXPECT_TRUE(ticked);
}

// ---- The window's own UI Automation provider, as a client in this process reaches it.

template <class Interface>
Interface* query(IUnknown* object, const IID& iid) {
    // Returns null for a null object or a failed QueryInterface; otherwise the caller owns the
    // added reference.
    void* out = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, &out))) return nullptr;
    return static_cast<Interface*>(out);
}

VARIANT property_of(IRawElementProviderFragment* element, PROPERTYID property) {
    VARIANT value;
    ::VariantInit(&value);
    // When the element lacks the simple provider interface, the value stays VT_EMPTY; the caller
    // clears the returned variant.
    if (auto* simple = query<IRawElementProviderSimple>(element, __uuidof(IRawElementProviderSimple))) {
        simple->GetPropertyValue(property, &value);
        simple->Release();
    }
    return value;
}

std::string name_of(IRawElementProviderFragment* element) {
    VARIANT value = property_of(element, UIA_NamePropertyId);
    // A value that is not a string gives an empty name.
    std::string name = value.vt == VT_BSTR ? win::to_utf8_lossy(value.bstrVal) : std::string();
    ::VariantClear(&value);
    return name;
}

int control_type_of(IRawElementProviderFragment* element) { return property_of(element, UIA_ControlTypePropertyId).lVal; }

// The children of an element (of the root when null), add-referenced.
std::vector<IRawElementProviderFragment*> children_of(IRawElementProviderFragment* parent) {
    std::vector<IRawElementProviderFragment*> children;
    IRawElementProviderFragment* child = nullptr;
    // Each child returned carries a reference that the vector passes on to the caller.
    parent->Navigate(NavigateDirection_FirstChild, &child);
    while (child != nullptr) {
        children.push_back(child);
        IRawElementProviderFragment* next = nullptr;
        child->Navigate(NavigateDirection_NextSibling, &next);
        child = next;
    }
    return children;
}

std::vector<std::string> names_of_children(IRawElementProviderFragment* parent) {
    std::vector<std::string> names;
    for (auto* child : children_of(parent)) {
        names.push_back(name_of(child));
        child->Release();
    }
    return names;
}

// The element with that name anywhere in the tree, add-referenced; null when there is none.
IRawElementProviderFragment* element_named(IRawElementProviderFragment* parent, std::string_view name) {
    // Searches depth first in tree order, so the first match in that order wins, and the remaining
    // children are released unsearched. For example, given a child A holding a node "x" and a
    // later child B named "x", A's descendant is returned and B is only released.
    IRawElementProviderFragment* found = nullptr;
    for (auto* child : children_of(parent)) {
        if (found == nullptr && name_of(child) == name) {
            found = child;
            // Skipping the release hands this child's reference to the caller.
            continue;
        }
        if (found == nullptr) found = element_named(child, name);
        child->Release();
    }
    return found;
}

IRawElementProviderFragment* root_fragment(const Context& ctx) {
    return query<IRawElementProviderFragment>(ctx.accessibility_root(), __uuidof(IRawElementProviderFragment));
}

// Activates the element with that name through its pattern, as a screen reader does.
HRESULT activate(const Context& ctx, std::string_view name) {
    IRawElementProviderFragment* root = root_fragment(ctx);
    // The root is released before the element is used, since the element holds its own reference.
    IRawElementProviderFragment* element = element_named(root, name);
    root->Release();
    if (element == nullptr) return E_FAIL;
    // E_FAIL means no element has that name, and E_NOINTERFACE means the element has neither
    // pattern. Invoke is tried before selection.
    HRESULT result = E_NOINTERFACE;
    if (auto* invoke = query<detail::IInvokeProvider>(element, detail::iid_invoke)) {
        result = invoke->Invoke();
        invoke->Release();
    } else if (auto* select = query<detail::ISelectionItemProvider>(element, detail::iid_selection_item)) {
        result = select->Select();
        select->Release();
    }
    element->Release();
    return result;
}

// The node with that label; a test failure and an empty node when there is none.
const AccessNode& node(const AccessFrame& frame, std::string_view label, std::optional<AccessRole> role = {}) {
    // Static, so the returned reference stays valid when nothing is found.
    static const AccessNode missing;
    const AccessNode* found = role ? frame.find(label, *role) : frame.find(label);
    if (found != nullptr) return *found;
    ADD_FAILURE() << "no node " << label;
    return missing;
}

TEST(Accessibility, AnActivationNeverClicksAWidgetThatWasDisabledSince) {
    bool enabled = true;
    int deletes = 0;
    int cancels = 0;
    Steps steps;
    steps.within(20, testing::node_shown("删除"))
        .then([&](Context& ctx) {
            // Accepted while the button is enabled; in the frame that takes it, it is disabled.
            EXPECT_EQ(activate(ctx, "删除"), S_OK);
            enabled = false;
            return true;
        })
        .then([](Context& ctx) { return ctx.accessibility().find("删除") != nullptr; })
        .then([&](Context& ctx) {
            // This frame drew the button disabled, so the activation from the step before met a
            // disabled button.
            EXPECT_FALSE(node(ctx.accessibility(), "删除").description.enabled);
            // Re-enabling before the other activation means any delete activation still held would
            // now arrive as a click.
            enabled = true;
            EXPECT_EQ(activate(ctx, "取消"), S_OK);
            return true;
        })
        .within(10, [&](Context&) { return cancels == 1; });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            ui.enabled_scope(enabled, [&](Ui& scope) {
                if (scope.button("删除").clicked) ++deletes;
            });
            if (ui.button("取消").clicked) ++cancels;
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    // Enabled again, it is not clicked late either.
    EXPECT_EQ(deletes, 0);
    // Cancel's single click shows that activations are processed at all, so a delete count of 0
    // means the disabled activation was dropped.
    EXPECT_EQ(cancels, 1);
}

TEST(Accessibility, CardsScrolledOutOfViewAreOffscreenAndAnActivationScrollsThemIntoViewFirst) {
    // Cards are 58 high with 2 between them, a pitch of 60, so card i starts at 60 × i: card 9 at
    // 540 and card 19 at 1140.
    constexpr int count = 20;
    std::optional<int> clicked;
    Rect shown_when_clicked{};
    Rect clip_when_clicked{};
    Steps steps;
    steps.within(20, testing::node_shown("账户 19"))
        .then([&](Context& ctx) {
            const AccessFrame& frame = ctx.accessibility();
            const AccessNode& last = node(frame, "账户 19");
            const AccessNode& first = node(frame, "账户 0");
            const AccessNode& cut = node(frame, "账户 9");  // 540..598, the list ends at 564 above the footer
            const AccessNode& footer = node(frame, "底部按钮");
            // Card 19 lies far below the list's end, so it is offscreen, while card 0 lies wholly
            // inside and its visible rectangle equals its full rectangle.
            EXPECT_TRUE(last.offscreen());
            EXPECT_FALSE(first.offscreen());
            EXPECT_EQ(first.visible_rect(), first.rect);
            EXPECT_FALSE(cut.offscreen());
            EXPECT_EQ(cut.rect.bottom(), 598.0f);
            EXPECT_EQ(cut.visible_rect().bottom(), 564.0f);

            IRawElementProviderFragment* root = root_fragment(ctx);
            IRawElementProviderFragment* hidden = element_named(root, "账户 19");
            if (hidden == nullptr) {
                ADD_FAILURE() << "no element for the hidden card";
                root->Release();
                return true;
            }
            VARIANT offscreen = property_of(hidden, UIA_IsOffscreenPropertyId);
            EXPECT_EQ(offscreen.boolVal, VARIANT_TRUE);
            // Filled with ones so the zero checks below show that the provider wrote an empty
            // rectangle.
            UiaRect bounds{1, 1, 1, 1};
            hidden->get_BoundingRectangle(&bounds);
            EXPECT_EQ(bounds.width, 0.0);
            EXPECT_EQ(bounds.height, 0.0);
            // The footer's button is found under the pointer, not the card cut off above it.
            POINT origin{0, 0};
            ::ClientToScreen(testing::window_of(ctx), &origin);
            const float ppp = ctx.pixels_per_point();
            const Vec2 at = footer.rect.center();
            IRawElementProviderFragmentRoot* fragment_root = ctx.accessibility_root();
            IRawElementProviderFragment* hit = nullptr;
            // The footer's centre in points is scaled to pixels and offset by the client area's
            // screen origin, giving the screen coordinates the provider takes.
            fragment_root->ElementProviderFromPoint(origin.x + at.x * ppp, origin.y + at.y * ppp, &hit);
            EXPECT_EQ(hit != nullptr ? name_of(hit) : "", "底部按钮");
            if (hit != nullptr) hit->Release();
            hidden->Release();
            root->Release();
            // Activating an offscreen card has to scroll it into view first; the draw callback
            // records where it was when the click arrived.
            EXPECT_EQ(activate(ctx, "账户 19"), S_OK);
            return true;
        })
        .within(10, [&](Context&) { return clicked.has_value(); });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            root.bottom_panel(Id::from("footer"), {76, {}}, [&](Ui& ui) {
                ui.describe(ui.allocate_exact_size({120, 40}, Sense::clicks()), {AccessRole::Button, "底部按钮"});
            });
            root.central_panel(Id::from("central"), {}, [&](Ui& central) {
                central.scroll_area(central.make_id("list"), {}, [&](Ui& list) {
                    list.set_item_spacing({0, 2});
                    for (int i = 0; i < count; ++i) {
                        const Response card = list.allocate_exact_size({list.available_size().x, 58}, Sense::clicks());
                        list.describe(card, {AccessRole::ListBoxOption, "账户 " + std::to_string(i), true, false});
                        // Only the first click is recorded, so later frames cannot overwrite the
                        // rectangles checked below.
                        if (card.clicked && !clicked) {
                            clicked = i;
                            shown_when_clicked = card.rect;
                            clip_when_clicked = list.clip_rect();
                        }
                    }
                });
            });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_EQ(clicked, 19);
    // It was in view when it was clicked.
    EXPECT_GE(shown_when_clicked.top(), clip_when_clicked.top());
    EXPECT_LE(shown_when_clicked.bottom(), clip_when_clicked.bottom());
}

// What the window says, a screen reader reads: labels are texts, and the modal, the fixed window and the
// popup hold their content.
TEST(Accessibility, LabelsAreTextsAndContainersHoldTheirContent) {
    bool popup_checked = false;
    bool containers_checked = false;
    bool show_containers = false;
    bool message_open = true;
    bool masked = false;
    int settings_clicks = 0;
    Steps steps;
    steps.within(20, testing::node_shown("设置"))
        .then([&](Context& ctx) {
            const AccessFrame& frame = ctx.accessibility();
            // Plain labels come out as Text nodes, and the hand-painted badge, described as Text,
            // is found by label and role together.
            EXPECT_EQ(node(frame, "Velmora V4.0").description.role, AccessRole::Text);
            EXPECT_EQ(node(frame, "4", AccessRole::Text).description.label, "4");
            const AccessNode& gear = node(frame, "设置");
            EXPECT_EQ(gear.description.role, AccessRole::Button);
            // The gear's node keeps exactly the 30 by 30 area it allocated.
            EXPECT_EQ(gear.rect.size(), (Vec2{30, 30}));
            // An icon button named by its tooltip's text opens its popup when a screen reader invokes it.
            EXPECT_EQ(activate(ctx, "设置"), S_OK);
            return true;
        })
        .within(10, testing::node_shown("主题"))
        .then([&](Context& ctx) {
            const AccessFrame& frame = ctx.accessibility();
            const AccessNode& pane = node(frame, "设置菜单");
            EXPECT_EQ(pane.description.role, AccessRole::Pane);
            // The popup's contents are children of the pane named by access_label, while the row's
            // label has no parent.
            EXPECT_EQ(node(frame, "主题").parent, pane.id);
            EXPECT_EQ(node(frame, "遮挡账户名").parent, pane.id);
            EXPECT_FALSE(node(frame, "Velmora V4.0").parent.has_value());

            IRawElementProviderFragment* root = root_fragment(ctx);
            // The provider's root lists the top-level elements in the order they were drawn, with
            // the popup pane as a single element instead of its contents.
            EXPECT_EQ(names_of_children(root), (std::vector<std::string>{"Velmora V4.0", "4", "设置", "设置菜单"}));
            IRawElementProviderFragment* menu = element_named(root, "设置菜单");
            if (menu == nullptr) {
                ADD_FAILURE() << "no pane element";
                root->Release();
                return true;
            }
            EXPECT_EQ(control_type_of(menu), detail::pane_control);
            EXPECT_EQ(names_of_children(menu), (std::vector<std::string>{"主题", "遮挡账户名"}));
            // Each child navigates back to the pane, so the parent and child links agree both
            // ways; every child reference is released here.
            for (auto* child : children_of(menu)) {
                IRawElementProviderFragment* parent = nullptr;
                child->Navigate(NavigateDirection_Parent, &parent);
                EXPECT_EQ(parent != nullptr ? name_of(parent) : "", "设置菜单");
                if (parent != nullptr) parent->Release();
                child->Release();
            }
            menu->Release();
            root->Release();
            popup_checked = true;
            // Set only now, so the modal and the fixed window appear in a later frame, after the
            // popup checks.
            show_containers = true;
            return true;
        })
        .within(20, testing::node_shown("确定删除"))
        .then([&](Context& ctx) {
            const AccessFrame& frame = ctx.accessibility();
            const AccessNode& dialog = node(frame, "删除确认");
            const AccessNode& message = node(frame, "操作提示");
            EXPECT_EQ(dialog.description.role, AccessRole::Window);
            EXPECT_EQ(message.description.role, AccessRole::Window);
            EXPECT_GT(dialog.rect.width(), 0.0f);
            // The label and button of each container must be children of that container's node.
            EXPECT_EQ(node(frame, "删除 1 条登录记录？").parent, dialog.id);
            EXPECT_EQ(node(frame, "确定删除").parent, dialog.id);
            EXPECT_EQ(node(frame, "切换失败").parent, message.id);
            EXPECT_EQ(node(frame, "知道了").parent, message.id);
            // The message window's close control is a button of its own.
            const AccessNode& close = node(frame, "关闭");
            EXPECT_EQ(close.parent, message.id);
            EXPECT_EQ(close.description.role, AccessRole::Button);

            IRawElementProviderFragment* root = root_fragment(ctx);
            IRawElementProviderFragment* window = element_named(root, "操作提示");
            if (window == nullptr) {
                ADD_FAILURE() << "no window element";
                root->Release();
                return true;
            }
            EXPECT_EQ(control_type_of(window), detail::window_control);
            // The close control comes before the window's own content among its children.
            EXPECT_EQ(names_of_children(window), (std::vector<std::string>{"关闭", "切换失败", "知道了"}));
            window->Release();
            root->Release();
            // Activating close clears message_open through the pointer the fixed window was given,
            // and the next step waits for that.
            EXPECT_EQ(activate(ctx, "关闭"), S_OK);
            return true;
        })
        .within(10, [&](Context&) { return !message_open; })
        .then([&](Context&) {
            containers_checked = true;
            return true;
        });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            root.horizontal([&](Ui& row) {
                row.label("Velmora V4.0", {.size = 16.0f});
                const Response badge = row.allocate_exact_size({22, 18}, Sense::hover());
                row.painter().text(badge.rect.min, row.layout_single_line("4", 11.0f, row.text_color(), 120.0f));
                row.describe(badge, {AccessRole::Text, "4"});
                const Response gear = row.allocate_exact_size({30, 30}, Sense::clicks());
                row.painter().circle_stroke(gear.rect.center(), 6.0f, {1.3f, row.text_color()});
                row.describe(gear, {AccessRole::Button, "设置", true, std::nullopt});
                row.on_hover_text(gear, "设置");
                if (gear.clicked) ++settings_clicks;
                row.popup_below(gear, {.min_width = 110, .access_label = "设置菜单"}, [&](Ui& menu) {
                    menu.label("主题", {.size = 11.5f});
                    menu.checkbox(masked, "遮挡账户名");
                });
            });
            // Returning early keeps the modal and the fixed window out of every frame until the
            // popup has been checked.
            if (!show_containers) return;
            // Both appear in the same frame.
            root.ctx().modal(Id::from("confirm"), "删除确认", [&](Ui& ui) {
                ui.label("删除 1 条登录记录？");
                ui.button("确定删除");
            });
            if (message_open)
                root.ctx().fixed_window({"操作提示", {8, 8}, {300, 200}, &message_open}, [&](Ui& ui) {
                    ui.label("切换失败");
                    ui.button("知道了");
                });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_TRUE(popup_checked);
    EXPECT_TRUE(containers_checked);
    // The single click comes from the earlier activation, so an activation counts as exactly one
    // click on the gear.
    EXPECT_EQ(settings_clicks, 1);
}

// ---- A UI Automation client in another thread, as the end-to-end tests read the real program.

struct ClientResult {
    // When found_root is false, the client never reached the window's root and both vectors stay
    // empty.
    bool found_root = false;
    std::vector<std::string> names;
    std::vector<int> control_types;
};

ClientResult walk_as_client(HWND window) {
    ClientResult result;
    // Built on the calling thread, so its COM initialization and root node belong to that thread;
    // both are released when it goes out of scope at the end of this function.
    const e2e::UiaClient client(window);
    result.found_root = client.connected();
    for (const e2e::UiaElement& element : client.elements()) {
        result.names.push_back(element.name);
        result.control_types.push_back(element.control_type);
    }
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
            // The handle is copied into the thread, while the result is written through a
            // reference and read only after the join.
            const HWND hwnd = testing::window_of(ctx);
            // The client works from its own thread; the window's thread keeps answering it.
            client = std::thread([&, hwnd] {
                result = walk_as_client(hwnd);
                // Set after the result is stored; the frame loop polls this flag to end the
                // script.
                client_done = true;
            });
            return true;
        })
        .within(400, [&](Context&) { return client_done.load(); });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            ui.label("正在读取账户…");
            ui.button("确定");
            bool value = true;
            ui.checkbox(value, "遮挡昵称");
        },
    });
    // Joined only after run_script returns, so the window's thread kept answering during the walk.
    // The thread is not joinable if the step that starts it never ran.
    if (client.joinable()) client.join();
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_TRUE(result.found_root);
    EXPECT_NE(std::find(result.names.begin(), result.names.end(), "确定"), result.names.end());
    EXPECT_NE(std::find(result.names.begin(), result.names.end(), "遮挡昵称"), result.names.end());
    // 50002 is uia_check_box from the client header, the checkbox's control type.
    EXPECT_NE(std::find(result.control_types.begin(), result.control_types.end(), 50002), result.control_types.end());
    // A screen reader reads the label as a text.
    EXPECT_NE(std::find(result.names.begin(), result.names.end(), "正在读取账户…"), result.names.end());
    EXPECT_NE(std::find(result.control_types.begin(), result.control_types.end(), 50020), result.control_types.end());
}

}  // namespace
}  // namespace velmora::gui
