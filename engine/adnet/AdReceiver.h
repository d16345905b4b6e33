#pragma once
// Base of the objects that receive ad network answers through listener interfaces.
//
// Network answers arrive later, never inside the call that asked for them. A receiver that goes
// before its answers arrive is simply not called: the networks check receiverAlive() first.

#include <memory>

namespace sneak {

class AdReceiver {
public:
    AdReceiver() : m_alive(std::make_shared<bool>(true)) {}
    AdReceiver(const AdReceiver&) = delete;
    AdReceiver& operator=(const AdReceiver&) = delete;
    virtual ~AdReceiver() { *m_alive = false; }

    /// Reads true while the receiver lives. Networks keep this next to a pending answer.
    std::shared_ptr<const bool> receiverAlive() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace sneak
