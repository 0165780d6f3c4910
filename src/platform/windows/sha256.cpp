/*
 * Computes a SHA-256 digest with the system's CNG provider and formats it as lower-case hex. The
 * algorithm provider and the hash object are held by UniqueHandle wrappers, so a return from any
 * failed step closes both, and the hash, declared later, is destroyed first. The input is fed in
 * chunks that fit the API's 32-bit length.
 */
#include "platform/windows/sha256.h"

#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <array>
#include <limits>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

void close_algorithm(BCRYPT_ALG_HANDLE algorithm) { ::BCryptCloseAlgorithmProvider(algorithm, 0); }
void destroy_hash(BCRYPT_HASH_HANDLE hash) { ::BCryptDestroyHash(hash); }
using UniqueAlgorithm = UniqueHandle<BCRYPT_ALG_HANDLE, close_algorithm, std::intptr_t{0}>;
using UniqueHash = UniqueHandle<BCRYPT_HASH_HANDLE, destroy_hash, std::intptr_t{0}>;

constexpr std::size_t DIGEST_BYTES = 32;

// BCrypt reports NTSTATUS codes; as HRESULTs with the NT facility their texts come from ntdll.
Status check(NTSTATUS status) {
    // Success and informational NTSTATUS codes have the severity bit clear and so are
    // non-negative.
    if (status >= 0) return {};
    return fail(platform_error_from_code("计算 SHA-256 失败", static_cast<std::int32_t>(HRESULT_FROM_NT(status))));
}

}  // namespace

Result<std::string> compute_sha256_hex(std::span<const std::uint8_t> bytes) {
    UniqueAlgorithm algorithm;
    VELMORA_TRY(check(::BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0)));
    UniqueHash hash;
    VELMORA_TRY(check(::BCryptCreateHash(algorithm.get(), hash.put(), nullptr, 0, nullptr, 0, 0)));
    // BCryptHashData takes a 32-bit length.
    constexpr std::size_t max_chunk = std::numeric_limits<ULONG>::max();
    while (!bytes.empty()) {
        const std::size_t chunk = std::min(bytes.size(), max_chunk);
        // The input is only read; the API's parameter is merely not declared const.
        auto* input = const_cast<PUCHAR>(bytes.data());
        VELMORA_TRY(check(::BCryptHashData(hash.get(), input, static_cast<ULONG>(chunk), 0)));
        // Each pass consumes at most 4,294,967,295 bytes, so a 5 GiB span takes two calls.
        bytes = bytes.subspan(chunk);
    }
    std::array<UCHAR, DIGEST_BYTES> digest{};
    VELMORA_TRY(check(::BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0)));

    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(DIGEST_BYTES * 2);
    for (const UCHAR byte : digest) {
        // High nibble first: byte 0xA7 becomes "a7".
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

Result<std::string> compute_sha256_hex(std::string_view bytes) {
    // The characters are hashed as raw bytes, with no change of encoding.
    return compute_sha256_hex(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace velmora::win
