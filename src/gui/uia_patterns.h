/*
 * Declares the UI Automation identifiers, error codes and pattern interfaces that the providers
 * compare against and return. The interfaces are abstract COM interfaces, and their method order
 * forms the vtable that clients call through. The IIDs are what UiaElement::QueryInterface matches
 * to hand out the pattern interfaces.
 */
#pragma once

#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

namespace velmora::gui::detail {

// The pattern interfaces, identifiers and constants of UI Automation that MinGW's headers leave out.

constexpr PATTERNID invoke_pattern = 10000;
constexpr PATTERNID selection_item_pattern = 10010;
constexpr PATTERNID toggle_pattern = 10015;
constexpr CONTROLTYPEID button_control = 50000;
constexpr CONTROLTYPEID check_box_control = 50002;
constexpr CONTROLTYPEID list_item_control = 50007;
constexpr CONTROLTYPEID radio_button_control = 50013;
constexpr CONTROLTYPEID text_control = 50020;
constexpr CONTROLTYPEID window_control = 50032;
constexpr CONTROLTYPEID pane_control = 50033;
constexpr EVENTID focus_changed_event = 20005;
constexpr EVENTID invoked_event = 20009;
constexpr EVENTID element_selected_event = 20012;
constexpr int append_runtime_id = 3;

// From uiautomationcoreapi.h, which does not compile as C++ (one of its parameters is named `new`).
constexpr long uia_root_object_id = -25;
constexpr HRESULT element_not_enabled = static_cast<HRESULT>(0x80040200);
constexpr HRESULT element_not_available = static_cast<HRESULT>(0x80040201);
constexpr HRESULT invalid_operation = static_cast<HRESULT>(0x80131509);
// The integer values that get_ToggleState writes.
enum ToggleStateValue { toggle_off = 0, toggle_on = 1 };

// The methods are declared in the order of UI Automation's own interfaces; reordering them would
// change the vtable slots that clients call.
struct IInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
struct IToggleProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) = 0;
};
struct ISelectionItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) = 0;
};

// Compared in UiaElement::QueryInterface to hand out the matching pattern interface.
constexpr IID iid_invoke = {0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
constexpr IID iid_toggle = {0x56d00bd0, 0xc4f4, 0x433c, {0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92}};
constexpr IID iid_selection_item = {0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};

}  // namespace velmora::gui::detail
