#pragma once

#include <cstddef>
#include <string_view>

#include "domain/result.h"
#include "vdf/vdf_document.h"

namespace velmora {

// A text of exactly this many bytes is accepted; one more is refused.
inline constexpr std::size_t MAX_VDF_FILE_BYTES = 4 * 1024 * 1024;

// Reads and validates the bytes of loginusers.vdf: lossless UTF-8 of at most MAX_VDF_FILE_BYTES,
// one `users` object whose children are objects with unique decimal u64 keys, and known fields
// that are unique, strings, and "0" or "1" where they are flags. Everything else is left alone.
[[nodiscard]] Result<VdfDocument> parse_login_users(std::string_view bytes);

}  // namespace velmora
