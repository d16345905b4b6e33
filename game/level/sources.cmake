list(APPEND SNEAK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FirstPersonController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirstPersonControllerLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirstPersonControllerMovement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouseLook.cpp)
list(APPEND SNEAK_GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/DesktopControls.cpp ${CMAKE_CURRENT_LIST_DIR}/TurnPhonePrompt.cpp)
list(APPEND SNEAK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CatchReveal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CatchTurn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FloorSurfaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Footsteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FootstepSurfaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelAdRequests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelHud.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PickUps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMotor.cpp)
