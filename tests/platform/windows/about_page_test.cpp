/*
 * Opening an address whose scheme has no handler must fail, with the shell's value 31 in the error
 * text.
 */
#include "platform/windows/about_page.h"

#include <gtest/gtest.h>

namespace velmora::win {
namespace {

TEST(AboutPage, AddressWithoutHandlerReportsTheShellsValue) {
    EXPECT_TRUE(ABOUT_PAGE_URL.starts_with("https://"));
    const auto opened = open_about_page("velmora-test-unregistered:about");
    ASSERT_FALSE(opened);
    EXPECT_EQ(to_text(opened.error()), "无法打开关于网页（系统错误 31）");
}

}  // namespace
}  // namespace velmora::win
