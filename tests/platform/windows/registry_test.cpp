/*
 * Exercises the registry layer against a throwaway key under the current user: exact byte round
 * trips, the size limit on writes and reads, absent values and idempotent deletes, read-only
 * versus writable handles, and retries when a value changes between the size query and the data
 * read. A substitute query function, steered by the thread-local Change, rewrites or deletes the
 * value just before each data read to act as another program. The later tests cover strict
 * decoding of strings and four-byte numbers and the comparison and copying of snapshots.
 */
#include "platform/windows/registry.h"

#include <gtest/gtest.h>

#include "fixtures/test_registry_key.h"

namespace velmora::win {
namespace {

using test::TestRegistryKey;
using Bytes = std::vector<std::uint8_t>;

std::string error_text(const AppError& error) { return to_text(error); }

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Uses create_user_key so each test can begin with the key absent and still get a writable handle.
UniqueKey open_test_key(const TestRegistryKey& key) {
    auto opened = create_user_key(key.path());
    EXPECT_TRUE(opened) << error_text(opened.error());
    return std::move(*opened);
}

TEST(Registry, ValuesUpToTheLimitRoundTripAndLargerOnesAreRefused) {
    const TestRegistryKey test_key("Registry.Limit");
    const auto key = open_test_key(test_key);

    // A value of exactly the limit must be accepted on write and read back with its type and every
    // byte.
    const Bytes largest(MAX_REGISTRY_VALUE_BYTES, 0xAB);
    ASSERT_TRUE(write_registry_value(key.get(), "Largest", RegistryValue{REG_BINARY, largest}));
    const auto read = read_registry_value(key.get(), "Largest");
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->kind, static_cast<std::uint32_t>(REG_BINARY));
    EXPECT_EQ((*read)->data, largest);

    // Refused before any system call: a null key would otherwise give a system text.
    const auto too_large = write_registry_value(nullptr, "TooLarge", RegistryValue{REG_BINARY, Bytes(65'537)});
    ASSERT_FALSE(too_large);
    EXPECT_EQ(error_text(too_large.error()), "注册表值过大");

    // The fixture stores the oversized value directly, bypassing the writer's check, so the
    // reader's own limit is what gets tested.
    test_key.set("TooLarge", REG_BINARY, Bytes(65'537, 1));
    const auto refused = read_registry_value(key.get(), "TooLarge");
    ASSERT_FALSE(refused);
    EXPECT_EQ(error_text(refused.error()), "注册表值超过 64 KiB 上限");
}

TEST(Registry, BytesAreWrittenExactlyAsGiven) {
    const TestRegistryKey test_key("Registry.ExactBytes");
    const auto key = open_test_key(test_key);
    // A string without its NUL stays without one; an empty value stays empty; an unknown type is kept.
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        {"NoNul", {REG_SZ, {'a', 0, 'b', 0}}},
        {"Empty", {REG_SZ, {}}},
        {"OddType", {0x1234, {1, 2, 3}}},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(write_registry_value(key.get(), name, value));
        // test_key.get reads the stored value through the fixture, independently of
        // read_registry_value, so both the write and the read are checked against what the
        // registry really holds.
        EXPECT_EQ(test_key.get(name), std::make_pair(static_cast<DWORD>(value.kind), value.data));
        const auto read = read_registry_value(key.get(), name);
        ASSERT_TRUE(read && *read);
        EXPECT_EQ((*read)->kind, value.kind);
        EXPECT_EQ((*read)->data, value.data);
    }
}

TEST(Registry, MissingValuesReadAsAbsentAndDeleteSucceeds) {
    const TestRegistryKey test_key("Registry.Missing");
    const auto key = open_test_key(test_key);
    const auto missing = read_registry_value(key.get(), "Nothing");
    ASSERT_TRUE(missing);
    // A missing value is a success holding an empty optional; errors are kept for real failures.
    EXPECT_FALSE(missing->has_value());

    test_key.set_dword("Gone", 7);
    // Writing nullopt deletes the value.
    ASSERT_TRUE(write_registry_value(key.get(), "Gone", std::nullopt));
    EXPECT_FALSE(test_key.has("Gone"));
    // Deleting a value that is already gone still succeeds.
    EXPECT_TRUE(write_registry_value(key.get(), "Gone", std::nullopt));
}

TEST(Registry, KeysOpenReadOnlyOrWritableAndAreCreatedWhenMissing) {
    const TestRegistryKey test_key("Registry.Keys");
    // Opening without create must fail for a missing key (os error 2 is file not found) and must
    // not create the key.
    const auto missing = open_user_key(test_key.path(), false);
    ASSERT_FALSE(missing);
    const std::string text = error_text(missing.error());
    EXPECT_TRUE(starts_with(text, "打开当前用户注册表失败：")) << text;
    EXPECT_TRUE(text.ends_with(" (os error 2)")) << text;
    EXPECT_FALSE(test_key.exists());

    const std::string nested = test_key.path() + "\\A\\B";
    // The intermediate keys A and B are created along the way.
    ASSERT_TRUE(create_user_key(nested));
    auto read_only = open_user_key(nested, false);
    ASSERT_TRUE(read_only);
    // The write goes through a handle opened read-only, so the system refuses it with access
    // denied, os error 5.
    const auto refused = write_registry_value(read_only->get(), "X", RegistryValue{REG_DWORD, {1, 0, 0, 0}});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(starts_with(error_text(refused.error()), "更新注册表值失败："));
    EXPECT_TRUE(error_text(refused.error()).ends_with(" (os error 5)")) << error_text(refused.error());

    auto writable = open_user_key(nested, true);
    ASSERT_TRUE(writable);
    EXPECT_TRUE(write_registry_value(writable->get(), "X", RegistryValue{REG_DWORD, {1, 0, 0, 0}}));
}

TEST(Registry, QueryFailureNamesTheSizeQuery) {
    // A made-up handle value makes the first call, the size query, fail, and the error text must
    // name that step.
    const auto failed = read_registry_value(reinterpret_cast<HKEY>(std::intptr_t{0x1234}), "X");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(starts_with(error_text(failed.error()), "查询注册表值长度失败：")) << error_text(failed.error());
}

// ---- A value that another program changes between the size query and the read.

struct Change {
    int times = 0;      // how many reads find the value changed
    int step = 0;       // bytes added (or removed, when negative) each time
    // When true, the value is deleted instead of resized.
    bool vanish = false;
};
// Each test sets this before reading; the hook counts it down once per data read.
thread_local Change change;

// Has the signature of RegQueryValueExW so it can be passed in place of it. Only calls with a data
// buffer count as reads; size-only queries pass straight through, so each change lands after the
// caller has sized its buffer.
LSTATUS WINAPI changing_query(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD kind, LPBYTE data, LPDWORD size) {
    if (data != nullptr && change.times > 0) {
        --change.times;
        if (change.vanish) {
            ::RegDeleteValueW(key, name);
        } else {
            DWORD current = 0;
            ::RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &current);
            // New size is the current size plus step, for example 10 + 5 = 15 bytes, or 10 - 4 =
            // 6; the int cast lets a negative step shrink it.
            const Bytes bytes(static_cast<std::size_t>(static_cast<int>(current) + change.step), 0x5A);
            ::RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
        }
    }
    // The real query then sees the changed value, so the buffer sized before the change no longer
    // matches.
    return ::RegQueryValueExW(key, name, reserved, kind, data, size);
}

UniqueKey open_writable(const TestRegistryKey& key) {
    auto opened = open_user_key(key.path(), true);
    EXPECT_TRUE(opened);
    return std::move(*opened);
}

TEST(Registry, GrowingValueIsReadAgainUpToFourAttempts) {
    const TestRegistryKey test_key("Registry.Growing");
    test_key.set("Value", REG_BINARY, Bytes(10, 0x5A));
    const auto key = open_writable(test_key);

    // Three changes take the value from 10 to 15, 20 and 25 bytes; the fourth attempt finds it
    // unchanged and returns the 25 bytes.
    change = {.times = 3, .step = 5};
    const auto settled = read_registry_value(key.get(), "Value", changing_query);
    ASSERT_TRUE(settled && *settled) << error_text(settled.error());
    EXPECT_EQ((*settled)->data, Bytes(25, 0x5A));

    // Four changes leave every one of the four attempts disturbed, so the read gives up with the
    // error for a value that keeps changing.
    change = {.times = 4, .step = 5};
    const auto restless = read_registry_value(key.get(), "Value", changing_query);
    ASSERT_FALSE(restless);
    EXPECT_EQ(error_text(restless.error()), "注册表持续被外部修改，请重试");
}

TEST(Registry, ValueThatGrowsFromEmptyIsNotReadAsEmpty) {
    const TestRegistryKey test_key("Registry.GrowsFromEmpty");
    test_key.set("Value", REG_BINARY, {});
    const auto key = open_writable(test_key);
    // The first size query reports zero bytes; the test expects the 3 bytes added during the read,
    // so a zero size must not end the read as an empty value.
    change = {.times = 1, .step = 3};
    const auto read = read_registry_value(key.get(), "Value", changing_query);
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->data, Bytes(3, 0x5A));
}

TEST(Registry, ValueThatShrinksOrVanishesBeforeTheRead) {
    const TestRegistryKey test_key("Registry.Shrinks");
    test_key.set("Value", REG_BINARY, Bytes(10, 0x5A));
    const auto key = open_writable(test_key);
    // 10 bytes shrink to 6 before the read; the shorter result is returned as it stands.
    change = {.times = 1, .step = -4};
    const auto shrunk = read_registry_value(key.get(), "Value", changing_query);
    ASSERT_TRUE(shrunk && *shrunk);
    EXPECT_EQ((*shrunk)->data, Bytes(6, 0x5A));

    // A value deleted between the size query and the read comes back as absent, not as an error.
    change = {.times = 1, .vanish = true};
    const auto vanished = read_registry_value(key.get(), "Value", changing_query);
    ASSERT_TRUE(vanished);
    EXPECT_FALSE(vanished->has_value());
}

// ---- Decoding.

Bytes utf16le(std::initializer_list<std::uint16_t> units) {
    // Each unit is stored low byte first, so 'd' (0x64) becomes {0x64, 0}.
    Bytes bytes;
    for (const auto unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST(RegistryDecoding, StringsAreDecodedStrictly) {
    const struct {
        const char* reason;
        RegistryValue value;
        const char* expected;  // the text, or the error text
        bool ok;
    } cases[] = {
        {"empty value", {REG_SZ, {}}, "", true},
        {"only the terminating NUL", {REG_SZ, utf16le({0})}, "", true},
        {"terminated", {REG_SZ, utf16le({'d', 'a', 'r', 'k', 0})}, "dark", true},
        {"without a terminating NUL", {REG_SZ, utf16le({'d', 'a', 'r', 'k'})}, "dark", true},
        {"blanks are kept", {REG_SZ, utf16le({' ', 'a', ' ', 0})}, " a ", true},
        {"pair beyond U+FFFF", {REG_SZ, utf16le({0xD83D, 0xDE00, 0})}, "\xF0\x9F\x98\x80", true},
        {"two NULs at the end", {REG_SZ, utf16le({'a', 0, 0})}, "注册表字符串包含嵌入 NUL", false},
        {"NUL inside", {REG_SZ, utf16le({'a', 0, 'b', 0})}, "注册表字符串包含嵌入 NUL", false},
        {"odd byte count", {REG_SZ, {'a', 0, 0}}, "注册表字符串类型或长度无效", false},
        {"REG_EXPAND_SZ", {REG_EXPAND_SZ, utf16le({'a', 0})}, "注册表字符串类型或长度无效", false},
        {"REG_MULTI_SZ", {REG_MULTI_SZ, utf16le({'a', 0, 0})}, "注册表字符串类型或长度无效", false},
        {"unpaired surrogate", {REG_SZ, utf16le({'a', 0xD800, 0})}, "注册表字符串不是有效 Unicode", false},
    };
    // Only REG_SZ with an even byte count is accepted; one trailing NUL is dropped, any other NUL
    // is an error, and a surrogate pair becomes one four-byte UTF-8 sequence while a lone
    // surrogate fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto decoded = decode_registry_string(c.value);
        ASSERT_EQ(decoded.has_value(), c.ok);
        EXPECT_EQ(c.ok ? *decoded : error_text(decoded.error()), c.expected);
    }
}

TEST(RegistryDecoding, OnlyFourBytesAreANumber) {
    // Bytes are read little-endian: 78 56 34 12 make 0x12345678.
    EXPECT_EQ(decode_registry_dword({0x78, 0x56, 0x34, 0x12}).value(), 0x12345678u);
    EXPECT_EQ(decode_registry_dword({0xFF, 0xFF, 0xFF, 0xFF}).value(), 0xFFFFFFFFu);
    // Three, eight and zero bytes are all refused, and the error carries the offending bytes back
    // unchanged.
    for (const Bytes& bytes : {Bytes{1, 0, 0}, Bytes{150, 0, 0, 0, 0, 0, 0, 0}, Bytes{}}) {
        const auto result = decode_registry_dword(bytes);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), bytes);
    }
}

TEST(RegistrySnapshots, EqualOnlyWithTheSameKindsAndBytes) {
    const RegistryValue name{REG_SZ, utf16le({'a', 0})};
    const RegistryValue one{REG_DWORD, {1, 0, 0, 0}};
    const RegistryValue one_as_binary{REG_BINARY, {1, 0, 0, 0}};
    const RegistryValue empty{REG_SZ, {}};
    const struct {
        const char* reason;
        RegistrySnapshot a, b;
        bool equal;
    } cases[] = {
        {"both absent", {}, {}, true},
        {"same values", {name, one}, {name, one}, true},
        {"same bytes, other type", {name, one}, {name, one_as_binary}, false},
        {"present against absent", {name, one}, {name, std::nullopt}, false},
        {"empty against absent", {empty, std::nullopt}, {std::nullopt, std::nullopt}, false},
        {"other bytes", {name, one}, {RegistryValue{REG_SZ, utf16le({'b', 0})}, one}, false},
        {"prefix of the bytes", {name, one}, {RegistryValue{REG_SZ, utf16le({'a'})}, one}, false},
    };
    // Each pair is compared both ways, so the comparison must not depend on argument order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(snapshots_equal(c.a, c.b), c.equal);
        EXPECT_EQ(snapshots_equal(c.b, c.a), c.equal);
    }
}

// A copy must own its own bytes: changing or dropping the original's values afterwards leaves the
// copy as it was.
TEST(RegistrySnapshots, CopyIsIndependent) {
    RegistrySnapshot original{RegistryValue{REG_SZ, utf16le({'a', 0})}, RegistryValue{REG_DWORD, {1, 0, 0, 0}}};
    const auto copy = copy_snapshot(original);
    EXPECT_TRUE(snapshots_equal(copy, original));
    original.auto_login_user->data[0] = 'b';
    original.remember_password.reset();
    EXPECT_FALSE(snapshots_equal(copy, original));
    EXPECT_EQ(copy.auto_login_user->data[0], 'a');
    EXPECT_TRUE(copy.remember_password.has_value());
}

}  // namespace
}  // namespace velmora::win
