/*
 * Makes the game's behaviour types known to the type registry and adds the AdManagerState service
 * to the engine. registerGameTypes() does its work by calling the static registerType() of one
 * class after another, so what a type exposes is declared with the class and not here.
 * installGameServices() is a separate step that needs the engine itself. Neither function keeps
 * any state.
 */
#include "game/register.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/house/FloorPlan.h"
#include "game/house/Garden.h"
#include "game/house/Roof.h"
#include "game/utilities/MinimapCamerafollow.h"
#include "game/utilities/MinimapMarkers.h"
#include "game/utilities/PlayerMovement.h"
#include "game/utilities/Random_movement.h"
#include "game/utilities/demo_scene_control.h"
#include "game/ads/ADSControl.h"
#include "game/ads/AdManagerState.h"
#include "game/doors/AutoOpenDoor.h"
#include "game/doors/Detection.h"
#include "game/doors/Door.h"
#include "game/doors/DoorControl.h"
#include "game/doors/DoorReach.h"
#include "game/frontend/CreditsText.h"
#include "game/frontend/LevelSelect.h"
#include "game/frontend/LogoLoad.h"
#include "game/frontend/SoundCueToggle.h"
#include "game/frontend/TranslateScript.h"
#include "game/level/CatchReveal.h"
#include "game/level/DesktopControls.h"
#include "game/level/TurnPhonePrompt.h"
#include "game/level/FirstPersonController.h"
#include "game/level/FootstepSurfaces.h"
#include "game/neighbour/ApproachCue.h"
#include "game/neighbour/NeighborAI.h"
#include "game/neighbour/NeighbourPose.h"
#include "game/neighbour/NeighbourSteps.h"
#include "game/neighbour/Sound.h"
#include "game/neighbour/SoundCue.h"
#include "game/neighbour/ThreatCue.h"

// One line per behaviour type: static self-registration inside static libraries is dropped by
// the linker, so the list is explicit.

namespace sneak {

// A new behaviour needs its header included above and a line here. Classes such as SoundCue pass
// their name to registry.add() as a string, so renaming the C++ class alone does not rename the
// registered type.
void registerGameTypes(TypeRegistry& registry) {
    FloorPlan::registerType(registry);
    Roof::registerType(registry);
    Garden::registerType(registry);
    MinimapCamerafollow::registerType(registry);
    MinimapMarkers::registerType(registry);
    rig::PlayerMovement::registerType(registry);
    // FreeLook has no header of its own name above. Its declaration arrives through another
    // include, so removing one that looks unneeded can break this line.
    rig::FreeLook::registerType(registry);
    Random_movement::registerType(registry);
    demo_scene_control::registerType(registry);
    ADSControl::registerType(registry);
    Door::registerType(registry);
    DoorControl::registerType(registry);
    AutoOpenDoor::registerType(registry);
    DoorReach::registerType(registry);
    Detection::registerType(registry);
    FirstPersonController::registerType(registry);
    FootstepSurfaces::registerType(registry);
    DesktopControls::registerType(registry);
    CatchReveal::registerType(registry);
    TurnPhonePrompt::registerType(registry);
    NeighborAI::registerType(registry);
    NeighbourPose::registerType(registry);
    NeighbourSteps::registerType(registry);
    Sound::registerType(registry);
    ThreatCue::registerType(registry);
    ApproachCue::registerType(registry);
    SoundCue::registerType(registry);
    LevelSelect::registerType(registry);
    CreditsText::registerType(registry);
    TranslateScript::registerType(registry);
    LogoLoad::registerType(registry);
    SoundCueToggle::registerType(registry);
}

// AdManagerState is installed as a service and so has no line in the list above. The unique_ptr
// hands its ownership to the engine, and the address reaches the constructor as given, an empty
// string included.
void installGameServices(Engine& engine, const std::string& switchPageAddress) {
    engine.addService(std::make_unique<AdManagerState>(switchPageAddress));
}

} // namespace sneak
