/*
 * Loads uiautomationcore.dll from the system directory on first use and keeps its entry points in
 * one table; a failed load leaves every pointer null.
 */
#include "gui/uia_api.h"

namespace velmora::gui::detail {

namespace {

template <class Function>
Function resolve(HMODULE module, const char* name) {
    // A missing export yields null, which `usable()` catches for the two entry points it checks.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

const UiaApi& uia_api() {
    // A function-local static is initialised once even with concurrent callers, and a failed load
    // is kept too: it is never retried.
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

}  // namespace velmora::gui::detail
