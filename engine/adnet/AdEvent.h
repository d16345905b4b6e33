#pragma once
// A network event with any number of subscribers ("interstitial closed").

#include <functional>
#include <utility>
#include <vector>

namespace sneak {

template <class... Args> class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent& operator+=(Handler handler) {
        m_handlers.push_back(std::move(handler));
        return *this;
    }
    void clear() { m_handlers.clear(); }
    bool empty() const { return m_handlers.empty(); }

    /// Calls every subscriber. A handler may destroy the object that owns this event (a closed
    /// interstitial is dropped by its own close handler), so the list is copied first and `this`
    /// is not touched afterwards.
    void raise(Args... args) const {
        std::vector<Handler> handlers = m_handlers;
        for (const Handler& h : handlers) h(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

} // namespace sneak
