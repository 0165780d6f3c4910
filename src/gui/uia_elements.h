/*
 * Declares the reference counting shared by the providers, and the fragment root that stands for
 * the window's client area. UiaRoot holds a shared_ptr to the state that UiaHost fills each frame.
 * Elements reach that state only through the root, on which they keep a reference. The root
 * answers navigation, hit testing and focus by turning a node index into a new element through
 * element_at, and it leaves its runtime id and bounds to the window's host provider.
 */
#pragma once

#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "gui/uia_api.h"
#include "gui/uia_host.h"
#include "gui/uia_patterns.h"

namespace velmora::gui::detail {

// The reference count of the provider objects; the last release deletes the whole object.
template <class Derived>
class RefCounted {
protected:
    ULONG add_ref() { return ++references_; }
    ULONG release() {
        // Returns the local copy, because after the delete the object, counter included, is gone.
        const ULONG left = --references_;
        // The cast reaches Derived's destructor without RefCounted needing a virtual one.
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

private:
    // Starts at 1, so whoever creates an object with new already owns one reference and must not
    // AddRef it again.
    std::atomic<ULONG> references_{1};
};

// The window's client area as a fragment root; its children are the nodes of the last frame.
class UiaRoot final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot,
                      public RefCounted<UiaRoot> {
public:
    // The state is shared with UiaHost, and with every element through this root.
    explicit UiaRoot(std::shared_ptr<UiaState> state) : state_(std::move(state)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // IUnknown and IRawElementProviderSimple get the same pointer so that identity checks
        // agree; an unknown interface leaves *out null.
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
    // The root supports no control patterns.
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** provider) override {
        if (provider == nullptr) return E_POINTER;
        *provider = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
        if (value == nullptr) return E_POINTER;
        ::VariantInit(value);
        // Only the control type is answered here; every other property stays VT_EMPTY.
        if (property == UIA_ControlTypePropertyId) {
            value->vt = VT_I4;
            value->lVal = pane_control;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        if (host == nullptr) return E_POINTER;
        *host = nullptr;
        // The window is read under the lock; after disconnect the root answers
        // element_not_available.
        std::lock_guard lock(state_->mutex);
        if (state_->window == nullptr) return element_not_available;
        const auto& api = uia_api();
        // Where the host-provider function is unavailable, S_OK is returned with a null host.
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
        // The root is its own fragment root and hands out a new reference to itself.
        add_ref();
        *root = this;
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override;

    [[nodiscard]] const std::shared_ptr<UiaState>& state() const { return state_; }
    // Returns an element that the caller owns, or null.
    [[nodiscard]] IRawElementProviderFragment* element_at(std::size_t index);

private:
    std::shared_ptr<UiaState> state_;
};

// An element for one node, found again by its id on every call; the caller owns the reference.
[[nodiscard]] IRawElementProviderSimple* make_element(UiaRoot& root, std::uint32_t id);

}  // namespace velmora::gui::detail
