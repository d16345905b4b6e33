#pragma once
// Expands a FloorPlan into the objects of its storey: floors, walls, window panes and frames,
// doorways, fences, the rooms' finishes and ceilings. Neighbouring cells of one kind become one
// box, so a storey is a few dozen colliders.

namespace sneak {

class FloorPlan;
class GameObject;
class Scene;

class StoreyBuilder {
public:
    /// Builds `plan` under `owner` (the plan's own object), which must be in a scene.
    StoreyBuilder(const FloorPlan& plan, GameObject& owner) : m_plan(plan), m_owner(owner) {}

    /// Creates the storey's pieces as children of the owner; returns the number of colliding
    /// boxes (after merging). Call once.
    int build();

private:
    GameObject& gameObject() const { return m_owner; }
    Scene& scene() const;

    const FloorPlan& m_plan;
    GameObject& m_owner;
    int m_pieces = 0;
};

} // namespace sneak
