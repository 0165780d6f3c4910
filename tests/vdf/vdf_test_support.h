#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "domain/result.h"

namespace velmora::testing {

inline constexpr std::string_view BOM = "\xEF\xBB\xBF";

// Succeeds when `result` failed with exactly this VDF offset and reason.
template <class T>
::testing::AssertionResult is_vdf_error(const Result<T>& result, std::uint64_t offset, std::string_view reason) {
    if (result) return ::testing::AssertionFailure() << "succeeded";
    const auto* vdf = result.error().template as<AppError::Vdf>();
    if (vdf == nullptr || vdf->offset != offset || vdf->reason != reason) {
        return ::testing::AssertionFailure() << "failed with " << to_debug_text(result.error());
    }
    return ::testing::AssertionSuccess();
}

// Succeeds when `result` failed with an Invalid error of exactly this message.
template <class T>
::testing::AssertionResult is_invalid_error(const Result<T>& result, std::string_view message) {
    if (result) return ::testing::AssertionFailure() << "succeeded";
    const auto* invalid = result.error().template as<AppError::Invalid>();
    if (invalid == nullptr || invalid->message != message) {
        return ::testing::AssertionFailure() << "failed with " << to_debug_text(result.error());
    }
    return ::testing::AssertionSuccess();
}

// The same text with every LF turned into CR LF.
inline std::string with_crlf(std::string_view text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n') converted.push_back('\r');
        converted.push_back(c);
    }
    return converted;
}

}  // namespace velmora::testing
