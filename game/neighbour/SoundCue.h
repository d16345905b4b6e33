#pragma once
// What the player would hear, shown: a mark at the edge of the screen in the direction of the
// neighbour's steps and of the doors he works, bolder the closer they are.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace sneak {

class AutoOpenDoor;
class Canvas;
class FirstPersonController;
class Image;
class NeighbourSteps;
class RectLayout;
class Text;
class TypeRegistry;

/// Sits on the HUD. When the scene starts it reads the setting "Sound cues" (stored under
/// "SoundCues"; when never set, on while the game is muted or has no sound device) and finds the
/// neighbour's NeighbourSteps and every AutoOpenDoor. Each of his steps, and each time he opens or
/// closes a door, shows its mark for ShowSeconds at the screen's edge, on the line from the
/// screen's middle in the sound's direction seen from above (ahead is up, behind is down), sized
/// and opaque by closeness. Both marks go when play ends. Reads and changes nothing of his.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class SoundCue : public Behaviour {
public:
    /// Shown at a step of his; give it a RectLayout in a full-screen parent.
    Ref<GameObject> StepMark;
    /// Shown when he opens or closes a door.
    Ref<GameObject> DoorMark;
    /// Sounds farther than this show no mark.
    float HearingRange = 18.0f;
    /// How long a mark stays after its sound.
    float ShowSeconds = 0.9f;
    /// Gap between a mark's middle and the screen's edge, in reference pixels.
    float EdgeMargin = 48.0f;

    /// What one mark tells (for tests and the fair test player).
    struct Reading {
        bool shown = false;
        /// Direction of the sound from the view's forward, seen from above: 0 ahead, +90 right,
        /// ±180 behind. [Units: degrees]
        float bearing = 0.0f;
        /// 1 at the ear, 0 at HearingRange and beyond.
        float closeness = 0.0f;
    };
    const Reading& steps() const { return m_steps.reading; }
    const Reading& doors() const { return m_doors.reading; }
    /// The setting as the scene started.
    bool cuesOn() const { return m_on; }

    static void registerType(TypeRegistry& registry);

protected:
    void start() override;
    void lateUpdate() override;

private:
    struct Mark {
        Ref<GameObject> object;
        Ref<RectLayout> layout;
        std::vector<std::pair<Ref<Image>, float>> images;
        std::vector<std::pair<Ref<Text>, float>> texts;
        Vec2 baseSize{0.0f};
        Vec3 source{0.0f};
        double heardAt = -1e9;
        Reading reading;
    };
    void bind(Mark& mark, const Ref<GameObject>& object);
    void show(Mark& mark, double now);

    bool m_on = false;
    Ref<NeighbourSteps> m_stepSource;
    uint32_t m_stepCount = 0;
    std::vector<std::pair<Ref<AutoOpenDoor>, int>> m_doorVolumes;
    Ref<FirstPersonController> m_player;
    Ref<Canvas> m_canvas;
    Mark m_steps;
    Mark m_doors;
};

} // namespace sneak
