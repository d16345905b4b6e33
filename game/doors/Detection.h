#pragma once
// Door aim detection: offers the hinged door in the middle of the view and moves it on a held key.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

#include <string>

namespace sneak {

class Camera;
class Door;
class PhysicsWorld;
class TypeRegistry;

/// Sits on the player's object, which it names and tags "Player" when the scene starts; puts up
/// the crosshair. Every frame it casts a ray from the main camera through the centre of the
/// screen: while it rests on a collider tagged "Door" within `Reach` the prompt is shown, and
/// holding the open key starts the hit door's move (unless that door is moving already). The
/// move sequence belongs to this behaviour and ends with it.
///
/// The door moves while the on-screen door button (a touch button holding the virtual button
/// `kDoorButton`) is held, and on a desktop also while the keyboard key `OpenKey` is.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Detection : public Behaviour {
public:
    /// Registers "Detection" with its settings.
    static void registerType(TypeRegistry& registry);

    /// The virtual button the on-screen door button holds on phones.
    static constexpr const char* kDoorButton = "OpenDoor";

    /// Length of the ray.
    float Reach = 4.0f;
    /// Name of the keyboard key that moves the door (engine key names).
    std::string OpenKey = "e";
    /// The prompt shown while a door is in reach; empty for none.
    TemplateRef TextTemplate;
    /// The crosshair, made once when the scene starts; empty for none.
    TemplateRef CrosshairTemplate;
    /// Colour of the debug ray; its alpha is replaced by DebugRayTransparency at scene start.
    Color DebugRayColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Alpha of the debug ray.
    float DebugRayTransparency = 1.0f;

    void start() override;
    void update() override;
    /// A disabled aim (the level has ended) takes its prompt away.
    void onDisable() override { hidePrompt(); }

    /// The prompt is shown.
    bool textShown() const { return TextShown; }
    /// The prompt made from TextTemplate while it is shown, or nullptr.
    GameObject* textInstance() const { return TextInstance.get(); }
    /// The crosshair made from CrosshairTemplate, or nullptr.
    GameObject* crosshairInstance() const { return CrosshairInstance.get(); }

private:
    bool openHeld() const;
    void hidePrompt();
    /// A prompt with a child "TouchLabel" shows it on a phone and its "Label" on a desktop.
    void showPromptFor(GameObject& prompt) const;
    /// The main camera, kept from frame to frame and looked up again only once it is gone,
    /// disabled or no longer the main one.
    Camera* viewCamera();
    /// The hinged door on `object`, looked up when the ray comes onto it and kept while it stays.
    Door* doorOn(GameObject& object);

    Ref<GameObject> TextInstance;
    bool TextShown = false;
    Ref<GameObject> CrosshairInstance;

    Ref<Camera> m_camera;
    /// The "Door" object the ray rested on last, and its hinged door (none for a plain one).
    Ref<GameObject> m_doorObject;
    Ref<Door> m_door;
    PhysicsWorld* m_physics = nullptr;
    Input* m_input = nullptr;
    VirtualInput* m_virtualInput = nullptr;
    KeyCode m_openKey = kNoKey;
    VirtualInput::Id m_doorButton = VirtualInput::kNone;
    bool m_onPhone = false;
    bool m_warnedNoCamera = false;
};

} // namespace sneak
