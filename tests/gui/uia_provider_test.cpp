/*
 * Exercises the UI Automation provider that UiaHost builds from an AccessFrame, through the raw
 * COM calls a client would make. A real window gives the host a handle for screen coordinates.
 * frame_finished hands the host a frame and a scale, and the root's fragments then follow the
 * frame's nodes in order. The tests check names, control type, focus, toggle state, and bounding
 * and hit-test rectangles. They also check that Invoke and Select queue an activation only for
 * enabled nodes still in the latest frame, and that UiaAnswerThread bounds how long the window
 * waits on a stuck provider.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "gui/uia_answer_thread.h"
#include "gui/uia_host.h"
#include "gui/uia_patterns.h"
#include "platform/windows/text_conversion.h"

namespace velmora::gui::detail {
namespace {

// A plain window of the system's own class, so that the provider has a real handle to report on.
struct TestWindow {
    // The window is created without WS_VISIBLE and with no parent; the tests only need its handle
    // and its client origin.
    HWND handle = ::CreateWindowExW(0, L"STATIC", L"测试", WS_POPUP, 100, 100, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ~TestWindow() { ::DestroyWindow(handle); }
};

// The check box is the only node whose last field is true, and the focus checks expect it. Its
// description ends in true, which is read back as toggle_on. The card's third description field is
// false, and its Select is expected to be refused as not enabled.
AccessFrame frame_of_three() {
    AccessFrame frame;
    frame.nodes.push_back({Id::from("close"), {AccessRole::Button, "关闭", true, std::nullopt}, {{10, 10}, {40, 40}}, false});
    frame.nodes.push_back({Id::from("mask"), {AccessRole::CheckBox, "遮挡账户名", true, true}, {{10, 50}, {140, 70}}, true});
    frame.nodes.push_back({Id::from("card"), {AccessRole::ListBoxOption, "张三", false, false}, {{0, 80}, {200, 138}}, false});
    return frame;
}

// Returns the interface holding a reference the caller must Release, or null when the object
// refuses the IID.
template <class Interface>
Interface* query(IUnknown* object, const IID& iid) {
    void* out = nullptr;
    if (FAILED(object->QueryInterface(iid, &out))) return nullptr;
    return static_cast<Interface*>(out);
}

// Gives an empty string when the name property is not a BSTR. It releases the interface it
// queried, but not the element passed in.
std::string name_of(IRawElementProviderFragment* element) {
    auto* simple = query<IRawElementProviderSimple>(element, __uuidof(IRawElementProviderSimple));
    VARIANT value;
    ::VariantInit(&value);
    simple->GetPropertyValue(UIA_NamePropertyId, &value);
    std::string name = value.vt == VT_BSTR ? win::to_utf8_lossy(value.bstrVal) : std::string();
    ::VariantClear(&value);
    simple->Release();
    return name;
}

TEST(UiaProvider, ElementsFollowTheNodesWithTheirNamesTypesStatesAndRectangles) {
    TestWindow window;
    UiaHost host(window.handle);
    // At scale 1.5 the point rectangles are reported in pixels. The check box at {10,50}-{140,70}
    // becomes left 15, top 75, width 195 and height 30, each position plus the client origin.
    host.frame_finished(frame_of_three(), 1.5f);
    IRawElementProviderFragmentRoot* root = host.root_provider();
    auto* root_fragment = query<IRawElementProviderFragment>(root, __uuidof(IRawElementProviderFragment));
    IRawElementProviderFragment* first = nullptr;
    // The root's first child must be the frame's first node, the close button.
    ASSERT_EQ(root_fragment->Navigate(NavigateDirection_FirstChild, &first), S_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(name_of(first), "关闭");

    IRawElementProviderFragment* second = nullptr;
    first->Navigate(NavigateDirection_NextSibling, &second);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(name_of(second), "遮挡账户名");
    auto* simple = query<IRawElementProviderSimple>(second, __uuidof(IRawElementProviderSimple));
    VARIANT value;
    ::VariantInit(&value);
    simple->GetPropertyValue(UIA_ControlTypePropertyId, &value);
    EXPECT_EQ(value.lVal, check_box_control);
    simple->GetPropertyValue(UIA_HasKeyboardFocusPropertyId, &value);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    IUnknown* pattern = nullptr;
    // The pattern arrives as an IUnknown, so the toggle interface is queried from it separately,
    // and both references are released.
    simple->GetPatternProvider(toggle_pattern, &pattern);
    ASSERT_NE(pattern, nullptr);
    auto* toggle = query<IToggleProvider>(pattern, iid_toggle);
    ASSERT_NE(toggle, nullptr);
    int state = -1;
    toggle->get_ToggleState(&state);
    EXPECT_EQ(state, toggle_on);
    toggle->Release();
    pattern->Release();
    UiaRect rect{};
    second->get_BoundingRectangle(&rect);
    // Rectangles are reported in screen coordinates, so the expected values add the window's
    // client origin.
    POINT origin{0, 0};
    ::ClientToScreen(window.handle, &origin);
    EXPECT_DOUBLE_EQ(rect.left, origin.x + 15.0);
    EXPECT_DOUBLE_EQ(rect.top, origin.y + 75.0);
    EXPECT_DOUBLE_EQ(rect.width, 195.0);
    EXPECT_DOUBLE_EQ(rect.height, 30.0);

    IRawElementProviderFragment* focused = nullptr;
    root->GetFocus(&focused);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(name_of(focused), "遮挡账户名");
    IRawElementProviderFragment* hit = nullptr;
    // The point (100,100) in points is (150,150) in pixels at scale 1.5. That falls inside the
    // card's {0,80}-{200,138} and inside no other node.
    root->ElementProviderFromPoint(origin.x + 100.0 * 1.5, origin.y + 100.0 * 1.5, &hit);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(name_of(hit), "张三");

    // Releases, once each, every interface pointer this test took from Navigate, QueryInterface,
    // GetFocus or ElementProviderFromPoint.
    for (IUnknown* object : {static_cast<IUnknown*>(simple), static_cast<IUnknown*>(first), static_cast<IUnknown*>(second),
                             static_cast<IUnknown*>(focused), static_cast<IUnknown*>(hit),
                             static_cast<IUnknown*>(root_fragment)})
        object->Release();
}

TEST(UiaProvider, InvokeQueuesAClickForTheNextFrameUnlessTheWidgetIsDisabledOrGone) {
    TestWindow window;
    UiaHost host(window.handle);
    host.frame_finished(frame_of_three(), 1.0f);
    auto* root_fragment = query<IRawElementProviderFragment>(host.root_provider(), __uuidof(IRawElementProviderFragment));
    IRawElementProviderFragment* close = nullptr;
    root_fragment->Navigate(NavigateDirection_FirstChild, &close);
    IRawElementProviderFragment* card = nullptr;
    // The last child is the card, the third node.
    root_fragment->Navigate(NavigateDirection_LastChild, &card);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(card, nullptr);

    auto* invoke = query<IInvokeProvider>(close, iid_invoke);
    ASSERT_NE(invoke, nullptr);
    // Invoke returns S_OK without clicking at once: the click is only queued in the host, and
    // take_activation hands it out a single time.
    EXPECT_EQ(invoke->Invoke(), S_OK);
    EXPECT_EQ(host.take_activation(), Id::from("close").value());
    EXPECT_EQ(host.take_activation(), std::nullopt);

    auto* select = query<ISelectionItemProvider>(card, iid_selection_item);
    ASSERT_NE(select, nullptr);
    // The card's enabled flag is false, so Select is refused and nothing is queued.
    EXPECT_EQ(select->Select(), static_cast<HRESULT>(0x80040200));  // not enabled
    EXPECT_EQ(host.take_activation(), std::nullopt);

    // A frame without the button: the element a client still holds is gone.
    AccessFrame later = frame_of_three();
    // Dropping the first node removes the close button while this client still holds its element
    // and its invoke interface.
    later.nodes.erase(later.nodes.begin());
    host.frame_finished(later, 1.0f);
    EXPECT_EQ(invoke->Invoke(), static_cast<HRESULT>(0x80040201));
    // After disconnect, even the card, which is still in the last frame, answers with the same
    // error as the removed button.
    host.disconnect();
    EXPECT_EQ(select->Select(), static_cast<HRESULT>(0x80040201));

    invoke->Release();
    select->Release();
    close->Release();
    card->Release();
    root_fragment->Release();
}

// A provider whose first answer to UI Automation waits until the test lets it go, as Wine's
// UiaReturnRawElementProvider can wait for good.
class BlockingProvider final : public IRawElementProviderSimple {
public:
    // A manual-reset event, created unset; once set, every later get_ProviderOptions call passes
    // straight through.
    BlockingProvider() : released_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~BlockingProvider() { ::CloseHandle(released_); }
    void release_answers() { ::SetEvent(released_); }
    [[nodiscard]] bool asked() const { return asked_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IRawElementProviderSimple)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IRawElementProviderSimple*>(this);
        AddRef();
        return S_OK;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        // Recorded before blocking, so the test can tell that the provider was really reached.
        asked_ = true;
        ::WaitForSingleObject(released_, INFINITE);
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** provider) override {
        *provider = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* value) override {
        ::VariantInit(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        *host = nullptr;
        return S_OK;
    }

private:
    HANDLE released_;
    // Atomic because it is set on the thread that makes the blocked call and read on the test
    // thread, which carries on while that call waits.
    std::atomic<bool> asked_{false};
};

TEST(UiaAnswerThread, TheWindowWaitsABoundedTimeAndNotAtAllWhileAnAnswerIsStuck) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    TestWindow window;
    // start can fail and return null, which would make every later step meaningless.
    auto answers = UiaAnswerThread::start();
    ASSERT_NE(answers, nullptr);
    BlockingProvider stuck;

    auto began = Clock::now();
    // The provider blocks, so the 300 ms wait runs out and answer returns 0; the 5 s bound only
    // confirms that the wait did end.
    EXPECT_EQ(answers->answer(window.handle, 0, uia_root_object_id, &stuck, 300ms), 0);
    EXPECT_LT(Clock::now() - began, 5s);
    EXPECT_TRUE(stuck.asked());
    // While that answer is stuck, the next client gets none at once instead of another wait.
    UiaHost host(window.handle);
    host.frame_finished(frame_of_three(), 1.0f);
    auto* root = query<IRawElementProviderSimple>(host.root_provider(), __uuidof(IRawElementProviderSimple));
    began = Clock::now();
    // With the first answer still stuck, answer returns 0 at once instead of waiting its 300 ms,
    // which the 250 ms bound checks.
    EXPECT_EQ(answers->answer(window.handle, 0, uia_root_object_id, root, 300ms), 0);
    EXPECT_LT(Clock::now() - began, 250ms);

    // Once the stuck answer has come after all, clients are answered again.
    stuck.release_answers();
    LRESULT answer = 0;
    // Retries up to 50 times with a 2 s wait each, because the released call has to return before
    // answers succeed again, and when that happens is not fixed.
    for (int attempt = 0; attempt < 50 && answer == 0; ++attempt) {
        answer = answers->answer(window.handle, 0, uia_root_object_id, root, 2000ms);
        if (answer == 0) std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(answer, 0);
    root->Release();
    host.disconnect();
}

}  // namespace
}  // namespace velmora::gui::detail
