#pragma once

#include <tl/expected.hpp>

#include "domain/app_error.h"

namespace velmora {

// tl::expected has std::expected's names, so moving to the standard one later is a rename.
template <class T>
using Result = tl::expected<T, AppError>;
using Status = Result<void>;

[[nodiscard]] inline tl::unexpected<AppError> fail(AppError error) {
    return tl::unexpected<AppError>(std::move(error));
}

}  // namespace velmora

#define VELMORA_CONCAT_INNER_(a, b) a##b
#define VELMORA_CONCAT_(a, b) VELMORA_CONCAT_INNER_(a, b)

// Returns the error of a Result or Status from the enclosing function.
#define VELMORA_TRY(expr)                                                  \
    do {                                                                   \
        auto&& velmora_try_result_ = (expr);                               \
        if (!velmora_try_result_)                                          \
            return ::velmora::fail(std::move(velmora_try_result_).error()); \
    } while (false)

// `VELMORA_TRY_ASSIGN(auto value, f());` declares or assigns the value, or returns the error.
#define VELMORA_TRY_ASSIGN(lhs, expr) \
    VELMORA_TRY_ASSIGN_IMPL_(VELMORA_CONCAT_(velmora_try_, __LINE__), lhs, expr)
#define VELMORA_TRY_ASSIGN_IMPL_(tmp, lhs, expr)                \
    auto tmp = (expr);                                          \
    if (!tmp) return ::velmora::fail(std::move(tmp).error());   \
    lhs = std::move(*tmp)
