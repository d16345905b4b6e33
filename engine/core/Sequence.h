#pragma once
// Timed sequences as C++20 coroutines.
//
//   Sequence Door::Move() { ...; while (t < 1) { ...; co_await nextFrame(); } }
//   startSequence(door->Move());          // runs the first part now, inside this call
//
// A Sequence is made suspended and does nothing until a behaviour starts it; the starting
// behaviour then owns it, and it ends with that behaviour (destroyed, disabled, or its object
// hidden). `co_await wait(s)` counts scaled game time (standing still at time scale 0);
// `co_await nextFrame()` resumes in the next frame's sequence step; `co_await waitUntil(f)` checks
// f once per frame in that step.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace sneak {

class Scheduler;

/// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { None, Seconds, NextFrame, Until };
    Kind kind = Kind::None;
    double seconds = 0.0;        ///< Seconds: scaled game time still to pass at suspension.
    double resumeAt = 0.0;       ///< Seconds: scaled time at which it is due (set by the scheduler).
    uint64_t frame = 0;          ///< NextFrame: frame number at suspension.
    std::function<bool()> until; ///< Until: resume once this reads true.
};

/// A timed sequence: a coroutine owned by the Sequence until a behaviour starts it.
class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        Scheduler* scheduler = nullptr;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    /// True while the sequence holds a coroutine that has not been started.
    bool valid() const { return static_cast<bool>(m_handle); }
    /// Gives up the coroutine (the scheduler takes it when a behaviour starts it).
    Handle release() { return std::exchange(m_handle, {}); }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Awaitable: resume after `seconds` of scaled game time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = {SequenceWait::Kind::Seconds, seconds, 0.0, 0, {}};
    }
    void await_resume() const noexcept {}
};

/// Awaitable: resume in the next frame's sequence step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = {SequenceWait::Kind::NextFrame, 0.0, 0.0, 0, {}};
    }
    void await_resume() const noexcept {}
};

/// Awaitable: resume at the first sequence step in which `condition` reads true.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle h) {
        h.promise().wait = {SequenceWait::Kind::Until, 0.0, 0.0, 0, std::move(condition)};
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }
inline NextFrame nextFrame() { return NextFrame{}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }

} // namespace sneak
