#pragma once
// Which colliders overlap which trigger volumes, step by step, and the enter/leave reports.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sneak {

class Collider;
struct ColliderState;
class GameObject;
class PhysicsWorld;
class Scene;

/// Keeps the pairs (trigger, other collider) that overlapped at the last fixed step. Each step
/// the overlaps are found again; a new pair reports "entered" and a lost pair "left", to the
/// behaviours of both objects. A pair counts only when one side moves (a rigid body, a character
/// controller or a mover): static against static never reports. Pairs whose objects have no
/// behaviour that listens are not tested at all.
class TriggerTracker {
public:
    explicit TriggerTracker(PhysicsWorld& world) : m_world(world) {}

    void addTrigger(Collider& trigger);
    void removeTrigger(Collider& trigger);
    /// Finds this step's overlaps and reports the changes.
    void update();
    /// Drops every pair of `collider` (which leaves the world); pairs that had entered report
    /// "left" unless `report` is false.
    void forget(Collider& collider, bool report);
    /// Drops, without reports, every pair with a collider of `scene` (the scene unloads).
    void forgetScene(const Scene& scene);

private:
    struct Pair {
        uint64_t keyA;
        uint64_t keyB;
        Collider* a;
        Collider* b;
        bool entered;
        bool operator<(const Pair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    };
    void findPairs();
    /// True while a behaviour of `object` may listen to trigger reports.
    static bool heard(const GameObject& object);
    static bool overlaps(const ColliderState& a, const ColliderState& b);
    bool movesWith(const Collider& a, const Collider& b) const;
    Pair* findPair(uint64_t keyA, uint64_t keyB);
    static void tell(GameObject& target, Collider& other, bool entered);

    PhysicsWorld& m_world;
    std::vector<Collider*> m_triggers;
    std::vector<Pair> m_pairs;
    std::vector<Pair> m_current;
    std::vector<Pair> m_left;
    /// The pairs that left in this step, while their reports run (forget() reuses m_left).
    std::vector<Pair> m_leaving;
    std::vector<Pair> m_entering;
    std::vector<Collider*> m_candidates;
};

} // namespace sneak
