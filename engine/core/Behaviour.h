#pragma once
// A behaviour: a component with per-frame callbacks, timed sequences and delayed calls.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

#include <array>
#include <cstring>
#include <functional>

namespace sneak {

class Collider;
struct ControllerColliderHit;
struct Time;

/// Identifies a delayed call by the member function it calls, so it can be cancelled by name.
using InvokeKey = std::array<unsigned char, 16>;

/// Base class of the game's behaviours. When a behaviour stops being live (disabled, object
/// hidden, destroyed) the engine ends its sequences; delayed calls end when it is destroyed.
///
/// Frame order (Engine::step): creation step (awake, onEnable) → start() on the first frame the
/// behaviour is live → fixed steps (fixedUpdate of all, physics step, trigger reports) → update()
/// → navigation agents advance → sequences and delayed calls resume → lateUpdate() → delayed
/// destroys → onGui(). Hidden objects and disabled behaviours get none of these calls.
class Behaviour : public Component {
public:
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    /// The UI pass, once a frame after drawing state is final.
    virtual void onGui() {}
    /// A trigger volume and another collider started or stopped overlapping; `other` is the
    /// collider of the other object (called on the behaviours of both objects).
    /// The default handlers note that they ran: a behaviour whose own handlers are both these
    /// defaults does not listen (an override should not call them).
    virtual void onTriggerEnter(Collider& /*other*/) { m_triggerDefaults |= kDefaultEnter; }
    virtual void onTriggerExit(Collider& /*other*/) { m_triggerDefaults |= kDefaultExit; }
    /// False once both default trigger handlers have run on this behaviour: the physics world
    /// then stops testing trigger pairs that only behaviours like it would hear.
    bool hearsTriggers() const { return m_triggerDefaults != (kDefaultEnter | kDefaultExit); }
    /// The character controller of this object touched `hit.collider` during a move.
    virtual void onControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

    /// Starts a sequence: its first part runs inside this call; then this behaviour owns it.
    /// Allowed from awake() on, while the behaviour is enabled and its object shown.
    void startSequence(Sequence sequence);
    void stopAllSequences();

    /// Calls `method` of this behaviour after `delay` seconds of scaled game time.
    template <class T> void invoke(void (T::*method)(), float delay) {
        scheduleCall(
            keyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, -1.0f);
    }
    /// Calls `method` after `delay` seconds and then every `interval` seconds.
    template <class T> void invokeRepeating(void (T::*method)(), float delay, float interval) {
        scheduleCall(
            keyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, interval);
    }
    /// Cancels every delayed and repeating call of this behaviour.
    void cancelInvoke();
    template <class T> void cancelInvoke(void (T::*method)()) { cancelCall(keyOf(method)); }

    /// The engine's clock.
    const Time& time() const;
    /// Enabled, object shown and not being destroyed: sequences may run (also during awake,
    /// before the first onEnable).
    bool canRunSequences() const;

private:
    friend class Engine;
    template <class M> static InvokeKey keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(InvokeKey));
        InvokeKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    void scheduleCall(InvokeKey key, std::function<void()> call, float delay, float interval);
    void cancelCall(InvokeKey key);

    static constexpr uint8_t kDefaultEnter = 1, kDefaultExit = 2;

    bool m_started = false;
    bool m_callbackListed = false;
    uint8_t m_triggerDefaults = 0;
};

} // namespace sneak
