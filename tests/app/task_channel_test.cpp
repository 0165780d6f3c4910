/*
 * Tests the channel from make_channel. Messages sent from another thread arrive in send order
 * through the non-blocking try_receive, and send returns false once the receiver is gone. The
 * first test spins on try_receive, so an empty read there is normal, not an end signal.
 */
#include "app/task_channel.h"
#include "app/task_message.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velmora {
namespace {

TEST(TaskChannel, DeliversInOrderAcrossThreads) {
    auto [sender, receiver] = make_channel<int>();
    constexpr int count = 20'000;
    // The sender is moved into the worker, so only that thread sends until join.
    std::thread worker([sender = std::move(sender)] {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(sender.send(i));
    });
    std::vector<int> received;
    while (received.size() < count) {
        if (auto message = receiver.try_receive()) received.push_back(*message);
    }
    worker.join();
    for (int i = 0; i < count; ++i) ASSERT_EQ(received[i], i);
    // After join nothing is left beyond the count sent.
    EXPECT_FALSE(receiver.try_receive());
}

TEST(TaskChannel, SendFailsOnceTheReceiverIsGone) {
    auto [sender, receiver] = make_channel<std::unique_ptr<int>>();
    EXPECT_TRUE(sender.send(std::make_unique<int>(1)));
    { auto dropped = std::move(receiver); }  // frees the unread message too (ASan checks)
    EXPECT_FALSE(sender.send(std::make_unique<int>(2)));
    EXPECT_FALSE(receiver.try_receive());  // a moved-from receiver holds nothing
}

}  // namespace
}  // namespace velmora
