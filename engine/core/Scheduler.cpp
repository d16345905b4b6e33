/*
 * Runs coroutines and delayed calls against the frame clock. start() runs a sequence up to its
 * first suspension and lists it; resume() later continues the due ones and then fires the due
 * calls. Stopping a listed sequence or cancelling a call only sets a flag, because a list may be
 * in the middle of a walk: compact() destroys the ended frames and resume() erases the cancelled
 * calls. Owners are watched through a shared life token.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace sneak {

void Sequence::promise_type::unhandled_exception() {
    // An exception must not cross a frame boundary: log it and let the sequence end.
    try {
        // Rethrown to get at the exception's type. Once this returns the coroutine stops at its
        // final suspend, so done() reads true and the scheduler destroys the frame.
        throw;
    } catch (const std::exception& e) {
        logError("a timed sequence ended with an exception: {}", e.what());
    } catch (...) {
        logError("a timed sequence ended with an unknown exception");
    }
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::arm(Running& r) {
    SequenceWait& w = r.handle.promise().wait;
    switch (w.kind) {
    // Suspended at 10.0 with wait(4), the sequence is due at 14.0.
    case SequenceWait::Kind::Seconds: w.resumeAt = m_time.time + w.seconds; break;
    case SequenceWait::Kind::NextFrame: w.frame = m_time.frameCount; break;
    default: break;
    }
}

bool Scheduler::isDue(const Running& r) const {
    const SequenceWait& w = r.handle.promise().wait;
    switch (w.kind) {
    // The small tolerance keeps a wait of 4 s from missing the frame that lands on 4 s exactly
    // through rounding of the frame times.
    case SequenceWait::Kind::Seconds: return m_time.time >= w.resumeAt - 1e-7;
    // Strictly greater: suspended in frame 10, it sleeps through that frame's step and continues
    // in frame 11.
    case SequenceWait::Kind::NextFrame: return m_time.frameCount > w.frame;
    case SequenceWait::Kind::Until: return !w.until || w.until();
    case SequenceWait::Kind::None: return true;
    }
    return true;
}

void Scheduler::start(Behaviour& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().scheduler = this;
    const std::shared_ptr<LifeToken>& life = owner.lifeToken();
    ++m_depth;
    h.resume();
    --m_depth;
    // A sequence that finished in its first part, or whose owner can no longer run sequences,
    // never enters the list.
    if (h.done() || !life->alive || !owner.canRunSequences()) {
        h.destroy();
        compact();
        return;
    }
    m_sequences.push_back({h, &owner, life, false});
    arm(m_sequences.back());
    // Removes what the first part stopped, unless an outer sequence is still executing.
    compact();
}

void Scheduler::stopAllOf(const Behaviour& owner) {
    for (auto& r : m_sequences)
        if (r.owner == &owner) r.ended = true;
    compact();
}

void Scheduler::addCall(Behaviour* owner, InvokeKey key, std::function<void()> call, float delay, float interval) {
    Call c;
    c.owner = owner;
    if (owner) c.ownerLife = owner->lifeToken();
    c.key = key;
    c.call = std::move(call);
    c.dueAt = m_time.time + std::max(0.0f, delay);
    c.interval = interval;
    c.serial = ++m_serial;
    m_calls.push_back(std::move(c));
}

void Scheduler::addEngineCall(std::function<void()> call, float delay) {
    addCall(nullptr, InvokeKey{}, std::move(call), delay, -1.0f);
}

void Scheduler::cancelCalls(const Behaviour& owner) {
    // Only marked, since resume() may be walking m_calls when a fired call cancels others.
    for (auto& c : m_calls)
        if (c.owner == &owner) c.cancelled = true;
}

void Scheduler::releaseDeadOwners() {
    bool any = false;
    for (auto& r : m_sequences)
        if (r.owner && !r.ended && !r.ownerLife->alive) r.ended = any = true;
    for (auto& c : m_calls)
        if (c.owner && !c.ownerLife->alive) c.cancelled = true;
    if (any) compact();
}

void Scheduler::cancelCall(const Behaviour& owner, const InvokeKey& key) {
    for (auto& c : m_calls)
        if (c.owner == &owner && c.key == key) c.cancelled = true;
}

void Scheduler::resume() {
    // Sequences first, in the order they were started; those started during this step wait.
    size_t count = m_sequences.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_sequences[i].ended) continue;
        // The token is read first: a dead owner must not be asked canRunSequences().
        if (!m_sequences[i].ownerLife->alive || !m_sequences[i].owner->canRunSequences()) {
            m_sequences[i].ended = true;
            continue;
        }
        if (!isDue(m_sequences[i])) continue;
        Sequence::Handle h = m_sequences[i].handle;
        // While the depth is above 0 compact() returns at once, so a start() or stopAllOf() made
        // by the sequence cannot shift entries and index i stays right.
        ++m_depth;
        h.resume();
        --m_depth;
        // The vector may have grown during the resume: index again.
        if (h.done())
            m_sequences[i].ended = true;
        else
            arm(m_sequences[i]);
    }
    compact();

    // Delayed and repeating calls; a repeating call fires at most once a frame.
    size_t callCount = m_calls.size();
    // The count is taken after the sequences ran, so a call they added with delay 0 can fire in
    // this step, while one added by another call waits.
    for (size_t i = 0; i < callCount; ++i) {
        if (m_calls[i].cancelled) continue;
        if (m_calls[i].owner && !m_calls[i].ownerLife->alive) {
            m_calls[i].cancelled = true;
            continue;
        }
        if (m_time.time < m_calls[i].dueAt - 1e-7) continue;
        // Copied, since the function may add calls and make the vector reallocate while it runs.
        std::function<void()> fn = m_calls[i].call;
        if (m_calls[i].interval >= 0.0) {
            // Steps from the due time, not from now, so lateness does not add up: due at 2.0 with
            // interval 0.5 and fired at 2.1, it is next due at 2.5. Interval 0 fires in every
            // step.
            m_calls[i].dueAt += m_calls[i].interval > 0.0 ? m_calls[i].interval : 0.0;
        } else {
            m_calls[i].cancelled = true;
        }
        try {
            fn();
        } catch (const std::exception& e) {
            logError("a delayed call failed: {}", e.what());
        } catch (...) {
            logError("a delayed call failed with an unknown exception");
        }
    }
    m_calls.erase(std::remove_if(m_calls.begin(), m_calls.end(), [](const Call& c) { return c.cancelled; }),
                  m_calls.end());
}

void Scheduler::compact() {
    if (m_depth > 0) return;
    // Destroying a coroutine frame runs destructors of its locals, which may stop other
    // sequences: mark first, then destroy outside the vector.
    std::vector<Sequence::Handle> dead;
    auto it = std::remove_if(m_sequences.begin(), m_sequences.end(), [&](const Running& r) {
        if (r.ended) dead.push_back(r.handle);
        return r.ended;
    });
    m_sequences.erase(it, m_sequences.end());
    for (auto h : dead) h.destroy();
}

void Scheduler::clear() {
    for (auto& r : m_sequences) r.ended = true;
    // compact() does nothing at a depth above 0, so the count is reset first.
    m_depth = 0;
    compact();
    m_calls.clear();
}

} // namespace sneak
