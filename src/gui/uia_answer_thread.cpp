#include "gui/uia_answer_thread.h"

#include "gui/uia_api.h"

namespace velmora::gui::detail {

// What the answer thread and its owner share; the thread keeps it alive as long as it runs.
struct UiaAnswerShared {
    win::UniqueHandleNull ready{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<HWND> window{nullptr};
    // Requests still being answered after their senders gave up on them.
    std::atomic<int> late{0};
};

namespace {

constexpr UINT answer_message = WM_APP + 1;
constexpr wchar_t answer_class[] = L"VelmoraUiaAnswer";

enum RequestState { waiting, answered, abandoned };

struct Request {
    HWND window = nullptr;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    IRawElementProviderSimple* root = nullptr;  // add-referenced
    std::atomic<int> state{waiting};
};

// Owned by the answer thread once sent: a request whose sender stopped waiting is still carried out.
struct Delivery {
    std::shared_ptr<Request> request;
    std::shared_ptr<UiaAnswerShared> shared;
};

LRESULT CALLBACK answer_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != answer_message) return ::DefWindowProcW(hwnd, message, wparam, lparam);
    const std::unique_ptr<Delivery> delivery(reinterpret_cast<Delivery*>(lparam));
    Request& request = *delivery->request;
    const LRESULT result = uia_api().return_raw_element_provider(request.window, request.wparam, request.lparam, request.root);
    request.root->Release();
    if (request.state.exchange(answered) == abandoned) --delivery->shared->late;
    return result;
}

DWORD WINAPI run_answer_thread(void* context) {
    const std::unique_ptr<std::shared_ptr<UiaAnswerShared>> share(static_cast<std::shared_ptr<UiaAnswerShared>*>(context));
    UiaAnswerShared& shared = **share;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = answer_procedure;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = answer_class;
    ::RegisterClassExW(&window_class);  // fails harmlessly when an earlier window registered it
    HWND window = ::CreateWindowExW(0, answer_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
    shared.window = window;
    ::SetEvent(shared.ready.get());
    if (window == nullptr) return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    ::DestroyWindow(window);
    return 0;
}

}  // namespace

std::unique_ptr<UiaAnswerThread> UiaAnswerThread::start() {
    std::unique_ptr<UiaAnswerThread> thread(new UiaAnswerThread());
    thread->shared_ = std::make_shared<UiaAnswerShared>();
    if (!thread->shared_->ready) return nullptr;
    auto share = std::make_unique<std::shared_ptr<UiaAnswerShared>>(thread->shared_);
    thread->thread_.reset(::CreateThread(nullptr, 0, run_answer_thread, share.get(), 0, nullptr));
    if (!thread->thread_) return nullptr;
    (void)share.release();  // the thread's now
    ::WaitForSingleObject(thread->shared_->ready.get(), INFINITE);
    if (thread->shared_->window.load() == nullptr) return nullptr;
    return thread;
}

LRESULT UiaAnswerThread::answer(HWND window, WPARAM wparam, LPARAM lparam, IRawElementProviderSimple* root,
                                std::chrono::milliseconds limit) {
    if (shared_->late > 0) return 0;
    auto request = std::make_shared<Request>();
    request->window = window;
    request->wparam = wparam;
    request->lparam = lparam;
    request->root = root;
    root->AddRef();
    auto delivery = std::make_unique<Delivery>(Delivery{request, shared_});
    DWORD_PTR result = 0;
    // SMTO_NORMAL: while it waits, this thread still handles what other threads send it, such as the
    // messages that answering sends back to the window.
    const bool delivered = ::SendMessageTimeoutW(shared_->window, answer_message, 0, reinterpret_cast<LPARAM>(delivery.get()),
                                                 SMTO_NORMAL, static_cast<UINT>(limit.count()), &result) != 0;
    // From here on the answer thread owns the delivery, even when it gets to it only later.
    (void)delivery.release();
    if (delivered) return static_cast<LRESULT>(result);
    if (request->state.exchange(abandoned) == waiting) ++shared_->late;
    return 0;
}

UiaAnswerThread::~UiaAnswerThread() {
    ::PostMessageW(shared_->window, WM_QUIT, 0, 0);
    // A thread stuck inside UI Automation is left to end with the process.
    if (shared_->late == 0) ::WaitForSingleObject(thread_.get(), 1000);
}

}  // namespace velmora::gui::detail
