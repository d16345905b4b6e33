#pragma once
// The marks drawn over the minimap's picture: the player with his facing, the neighbour with his,
// and the level's task objects.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace sneak {

class Camera;
class RectLayout;
class TypeRegistry;

/// Sits on the minimap's picture (a UI object the size of the map camera's view, the marks its
/// children). Every frame, after the map camera has followed the player, it puts each mark where
/// its object is on the map: `PlayerMark` over the object tagged "Player", `NeighbourMark` over
/// the object tagged "Neighbor" and each of `TaskMarks` over the scene object named by the same
/// entry of `TaskNames` (looked up once at start; a level without one hides its mark, and a mark
/// goes when its object is destroyed, a picked-up item). A mark outside the map's view is hidden,
/// but for the neighbour's while he is on the player's storey (feet less than `StoreyHeight`
/// apart in height): it then stands on the map's edge, where the line to him leaves the map, and
/// its line points at him.
/// The children of the player's and the neighbour's marks are laid out in a line from the mark's
/// centre along the facing, one every `FacingSpacing`, so the line points where he looks.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class MinimapMarkers : public Behaviour {
public:
    /// The minimap camera (orthographic, looking straight down). [Required]
    Ref<Camera> MapCamera;
    Ref<GameObject> PlayerMark;
    Ref<GameObject> NeighbourMark;
    /// Names of the task objects, one for each entry of TaskMarks.
    std::vector<std::string> TaskNames;
    std::vector<Ref<GameObject>> TaskMarks;
    /// Distance between the facing line's dots.
    float FacingSpacing = 5.0f;
    /// The neighbour counts as on the player's storey within this height of him.
    float StoreyHeight = 1.5f;

    /// The neighbour's mark stands on the map's edge now (he is off the map, on the player's storey).
    bool neighbourOnEdge() const { return m_neighbourOnEdge; }
    /// Where the neighbour's mark stands on the map as drawn, as a point on the ground (at the
    /// player's height); false while it is not shown.
    bool neighbourMarkOnGround(Vec3& point) const;

    static void registerType(TypeRegistry& registry);

protected:
    void start() override;
    void lateUpdate() override;

private:
    struct Mark {
        Ref<GameObject> mark;
        Ref<RectLayout> layout;
        Ref<GameObject> target;
        /// The facing line's dots; empty for a task mark.
        std::vector<Ref<RectLayout>> dots;
        /// Kept on the map's edge while off it on the player's storey (the neighbour's).
        bool keepOnEdge = false;
    };
    Mark makeMark(const Ref<GameObject>& mark, GameObject* target, bool withFacing);
    void place(Mark& m, Vec2 mapSize);
    /// The picture's size as laid out, in reference px.
    Vec2 pictureSize() const;
    /// The map position of a world point in reference px from the picture's centre, +y down.
    Vec2 onMap(Vec3 world, Vec2 mapSize) const;

    std::vector<Mark> m_marks;
    Ref<RectLayout> m_picture;
    Ref<GameObject> m_player;
    Ref<GameObject> m_neighbourMark;
    bool m_neighbourOnEdge = false;
};

} // namespace sneak
