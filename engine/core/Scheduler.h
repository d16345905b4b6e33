#pragma once
// Runs the started timed sequences and the delayed and repeating calls.

#include "engine/core/Behaviour.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sneak {

struct Time;

/// Owner of every started sequence and every delayed call. Resumed once a frame by the engine,
/// after the per-frame step.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : m_time(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the first part of `sequence` now; if it suspends, keeps it, owned by `owner`.
    void start(Behaviour& owner, Sequence sequence);
    void stopAllOf(const Behaviour& owner);

    /// A call due after `delay` scaled seconds, repeating every `interval` when interval >= 0.
    void addCall(Behaviour* owner, InvokeKey key, std::function<void()> call, float delay, float interval);
    /// A call not owned by any behaviour (delayed destroys); `key` 0 cancels none.
    void addEngineCall(std::function<void()> call, float delay);
    void cancelCalls(const Behaviour& owner);
    /// stopAllOf and cancelCalls for every owner destroyed since the last call, in one pass (a
    /// scene unload destroys thousands of behaviours: one pass each would cost their square).
    void releaseDeadOwners();
    void cancelCall(const Behaviour& owner, const InvokeKey& key);

    /// Resumes the sequences and fires the calls that are due. Sequences and calls started
    /// during this step wait for the next one.
    void resume();
    /// Drops everything (scene unload drops the sequences and calls of the scene's behaviours
    /// through stopAllOf/cancelCalls; this is for engine shutdown).
    void clear();

    size_t runningSequenceCount() const { return m_sequences.size(); }
    size_t pendingCallCount() const { return m_calls.size(); }

private:
    struct Running {
        Sequence::Handle handle;
        Behaviour* owner;
        std::shared_ptr<LifeToken> ownerLife;
        bool ended = false;
    };
    struct Call {
        Behaviour* owner; // nullptr for engine calls
        std::shared_ptr<LifeToken> ownerLife;
        InvokeKey key;
        std::function<void()> call;
        double dueAt;
        double interval;
        uint64_t serial;
        bool cancelled = false;
    };
    /// Arms the wait the coroutine just suspended on.
    void arm(Running& r);
    bool isDue(const Running& r) const;
    void compact();

    const Time& m_time;
    /// Coroutines executing right now (nested when a sequence starts another); while > 0 ended
    /// sequences are only marked, never destroyed under a running frame.
    int m_depth = 0;
    std::vector<Running> m_sequences;
    std::vector<Call> m_calls;
    uint64_t m_serial = 0;
};

} // namespace sneak
