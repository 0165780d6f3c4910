/*
 * Checks query_process_sid: the current process yields SID bytes that Windows accepts at their
 * full length, and a null handle fails with a message naming the token query step.
 */
#include "platform/windows/process_sid.h"

#include <gtest/gtest.h>

namespace velmora::win {
namespace {

TEST(ProcessSid, OwnProcessGivesAValidSidOfItsLength) {
    const auto sid = query_process_sid(::GetCurrentProcess());
    ASSERT_TRUE(sid) << to_text(sid.error());
    ASSERT_FALSE(sid->empty());
    // The Windows SID functions take a non-const pointer, hence the cast.
    auto* raw = const_cast<std::uint8_t*>(sid->data());
    EXPECT_TRUE(::IsValidSid(raw));
    EXPECT_EQ(::GetLengthSid(raw), sid->size());
}

TEST(ProcessSid, AHandleThatIsNoProcessNamesTheTokenStep) {
    const auto sid = query_process_sid(nullptr);
    ASSERT_FALSE(sid);
    const auto* platform = sid.error().as<AppError::Platform>();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->message.rfind("查询进程身份失败：", 0), 0u) << platform->message;
}

}  // namespace
}  // namespace velmora::win
