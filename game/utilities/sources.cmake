list(APPEND SNEAK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MinimapCamerafollow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMovement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Random_movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_scene_control.cpp)
list(APPEND SNEAK_GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/MinimapMarkers.cpp)
