#pragma once

#include <windows.h>

#include <utility>

namespace velmora::win {

// One move-only owner per close function, each with its own empty value.
template <class Handle, auto Close, auto Empty>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    [[nodiscard]] Handle get() const { return handle_; }
    [[nodiscard]] bool valid() const { return handle_ != empty(); }
    explicit operator bool() const { return valid(); }

    // For out-parameters: closes what is held and hands out the slot.
    [[nodiscard]] Handle* put() {
        reset();
        return &handle_;
    }
    [[nodiscard]] Handle release() { return std::exchange(handle_, empty()); }
    void reset(Handle handle = empty()) {
        if (handle_ != empty()) Close(handle_);
        handle_ = handle;
    }

private:
    static Handle empty() { return reinterpret_cast<Handle>(Empty); }
    Handle handle_ = empty();
};

namespace detail {
inline void close_handle(HANDLE h) { ::CloseHandle(h); }
inline void close_key(HKEY k) { ::RegCloseKey(k); }
inline void free_local(HLOCAL p) { ::LocalFree(p); }
inline void close_find(HANDLE h) { ::FindClose(h); }
}  // namespace detail

// Process, thread, token, mutex and snapshot handles: empty at null.
using UniqueHandleNull = UniqueHandle<HANDLE, detail::close_handle, std::intptr_t{0}>;
// File handles: empty at INVALID_HANDLE_VALUE.
using UniqueFile = UniqueHandle<HANDLE, detail::close_handle, std::intptr_t{-1}>;
using UniqueKey = UniqueHandle<HKEY, detail::close_key, std::intptr_t{0}>;
// Memory that the system allocated with LocalAlloc.
using UniqueLocal = UniqueHandle<HLOCAL, detail::free_local, std::intptr_t{0}>;
using UniqueFind = UniqueHandle<HANDLE, detail::close_find, std::intptr_t{-1}>;

// A COM interface pointer that releases once.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    ~ComPtr() { reset(); }

    [[nodiscard]] Interface* get() const { return ptr_; }
    Interface* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    [[nodiscard]] Interface** put() {
        reset();
        return &ptr_;
    }
    [[nodiscard]] void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (ptr_) std::exchange(ptr_, nullptr)->Release();
    }

private:
    Interface* ptr_ = nullptr;
};

}  // namespace velmora::win
