/*
 * Passes a behaviour's sequences and delayed calls to the engine's scheduler, naming the behaviour
 * as their owner so they can be cancelled together. Only sequences require it to be live when
 * started; delayed calls are accepted without that check.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sneak {

void Behaviour::startSequence(Sequence sequence) {
    // An empty sequence is ignored without a warning.
    if (!sequence.valid()) return;
    if (!canRunSequences()) {
        // An inactive behaviour cannot run sequences; the coroutine is dropped unstarted.
        logWarning("{}: a sequence was started on an inactive behaviour '{}' and did not run", gameObject().path(),
                   typeName());
        return;
    }
    engine().scheduler().start(*this, std::move(sequence));
}

void Behaviour::stopAllSequences() { engine().scheduler().stopAllOf(*this); }

// `invoke` passes an interval of -1 for a single call; `invokeRepeating` passes its own.
void Behaviour::scheduleCall(InvokeKey key, std::function<void()> call, float delay, float interval) {
    engine().scheduler().addCall(this, key, std::move(call), delay, interval);
}
void Behaviour::cancelInvoke() { engine().scheduler().cancelCalls(*this); }
void Behaviour::cancelCall(InvokeKey key) { engine().scheduler().cancelCall(*this, key); }

const Time& Behaviour::time() const { return engine().time(); }

bool Behaviour::canRunSequences() const {
    return enabled() && gameObject().activeInHierarchy() && !isBeingDestroyed() && isAlive();
}

} // namespace sneak
