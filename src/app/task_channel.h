#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace velmora {

namespace detail {
template <class Message>
struct ChannelState {
    std::mutex mutex;
    std::deque<Message> queue;
    bool receiver_alive = true;
    bool sender_alive = true;
};
}  // namespace detail

// The sending end of an unbounded first-in-first-out channel between two threads. Never blocks.
template <class Message>
class ChannelSender {
public:
    explicit ChannelSender(std::shared_ptr<detail::ChannelState<Message>> state) : state_(std::move(state)) {}
    ChannelSender(const ChannelSender&) = delete;
    ChannelSender& operator=(const ChannelSender&) = delete;
    ChannelSender(ChannelSender&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    ChannelSender& operator=(ChannelSender&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::exchange(other.state_, nullptr);
        }
        return *this;
    }
    // The receiver learns that nothing more will come, even when the sender ended without a last word.
    ~ChannelSender() { close(); }

    // False, and the message is dropped, once the receiving end is gone.
    [[nodiscard]] bool send(Message message) const {
        if (!state_) return false;
        const std::lock_guard lock(state_->mutex);
        if (!state_->receiver_alive) return false;
        state_->queue.push_back(std::move(message));
        return true;
    }

private:
    void close() {
        if (!state_) return;
        const std::lock_guard lock(state_->mutex);
        state_->sender_alive = false;
    }

    std::shared_ptr<detail::ChannelState<Message>> state_;
};

// The receiving end. Dropping it makes every later send fail and frees what was not received.
template <class Message>
class ChannelReceiver {
public:
    explicit ChannelReceiver(std::shared_ptr<detail::ChannelState<Message>> state) : state_(std::move(state)) {}
    ChannelReceiver(const ChannelReceiver&) = delete;
    ChannelReceiver& operator=(const ChannelReceiver&) = delete;
    ChannelReceiver(ChannelReceiver&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    ChannelReceiver& operator=(ChannelReceiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::exchange(other.state_, nullptr);
        }
        return *this;
    }
    ~ChannelReceiver() { close(); }

    // The oldest message not yet received, without waiting.
    [[nodiscard]] std::optional<Message> try_receive() {
        if (!state_) return std::nullopt;
        const std::lock_guard lock(state_->mutex);
        if (state_->queue.empty()) return std::nullopt;
        std::optional<Message> message(std::move(state_->queue.front()));
        state_->queue.pop_front();
        return message;
    }

    // True once every message was received and the sending end is gone: nothing will ever arrive.
    // Asked after `try_receive` found nothing, it cannot miss a message sent just before the sender went.
    [[nodiscard]] bool closed() const {
        if (!state_) return true;
        const std::lock_guard lock(state_->mutex);
        return state_->queue.empty() && !state_->sender_alive;
    }

private:
    void close() {
        if (!state_) return;
        std::deque<Message> unread;
        {
            const std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            unread.swap(state_->queue);
        }
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<Message>> state_;
};

template <class Message>
[[nodiscard]] std::pair<ChannelSender<Message>, ChannelReceiver<Message>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<Message>>();
    return {ChannelSender<Message>(state), ChannelReceiver<Message>(state)};
}

}  // namespace velmora
