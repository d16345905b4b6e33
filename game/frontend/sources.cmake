list(APPEND SNEAK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CreditsText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelSelect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogoLoad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundCueToggle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TranslateScript.cpp)
