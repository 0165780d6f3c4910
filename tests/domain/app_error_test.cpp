/*
 * Tests the text of AppError. to_text and write_error_message give the same text for each variant.
 * A VDF error's byte offset is written as plain digits, whatever locale the stream carries.
 * write_error_message returns false when the stream is already failed. to_debug_text names the
 * variant and its payload.
 */
#include "domain/app_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmora {
namespace {

TEST(AppErrorText, EachVariantReadsAsItsTemplate) {
    struct Case {
        AppError error;
        const char* text;
    };
    const Case cases[] = {
        {vdf_error(0, "文件超过 4 MiB 上限"), "VDF 格式错误（字节位置 0）：文件超过 4 MiB 上限"},
        // Plain digits: no grouping, no sign, no padding.
        {vdf_error(18446744073709551615u, "缺少键或值"), "VDF 格式错误（字节位置 18446744073709551615）：缺少键或值"},
        {invalid_error("目标账户缺少登录名称"), "目标账户缺少登录名称"},
        {platform_error("Steam 正在运行"), "Steam 正在运行"},
        {io_error("Access is denied. (os error 5)"), "文件操作失败：Access is denied. (os error 5)"},
        {recovery_error("invalid UTF-8"), "恢复记录无效：invalid UTF-8"},
        {cancelled_error(), "操作已取消"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_text(c.error), c.text);
        std::ostringstream sink;
        EXPECT_TRUE(write_error_message(c.error, sink));
        EXPECT_EQ(sink.str(), c.text);
    }
}

TEST(AppErrorText, GroupingLocaleDoesNotReachTheOffset) {
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::ostringstream sink;
    // The imbued locale would write 1234567 as 1,234,567; the expected text shows the offset does
    // not go through it.
    sink.imbue(std::locale(std::locale::classic(), new Grouping));
    EXPECT_TRUE(write_error_message(vdf_error(1234567, "x"), sink));
    EXPECT_EQ(sink.str(), "VDF 格式错误（字节位置 1234567）：x");
}

TEST(AppErrorText, RefusingSinkIsReported) {
    std::ostringstream sink;
    // badbit is set before writing, so the write cannot succeed and has to report false.
    sink.setstate(std::ios::badbit);
    EXPECT_FALSE(write_error_message(cancelled_error(), sink));
}

TEST(AppErrorDebug, NamesVariantAndPayload) {
    EXPECT_EQ(to_debug_text(vdf_error(7, "r")), "Vdf { offset: 7, reason: \"r\" }");
    EXPECT_EQ(to_debug_text(invalid_error("m")), "Invalid(\"m\")");
    EXPECT_EQ(to_debug_text(cancelled_error()), "Cancelled");
}

}  // namespace
}  // namespace velmora
