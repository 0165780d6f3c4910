#pragma once

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

namespace velmora::gui::detail {

// uiautomationcore.dll, resolved at run time: MinGW has its headers but no import library for it.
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

// Loaded on the first request of a client, never unloaded: clients may hold elements until the process ends.
[[nodiscard]] const UiaApi& uia_api();

}  // namespace velmora::gui::detail
