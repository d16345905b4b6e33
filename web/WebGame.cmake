# The browser build of `sneak` (included from app/CMakeLists.txt under Emscripten): the same game
# libraries, app/WebMain.cpp in place of main.cpp. The game's data is not linked in: web/make-page.sh
# packs it in two files the page loads (web/pack_data.py), the menu's and the levels'.
sneak_library(sneak_app_lib SOURCES CommandLine.cpp FrameProfile.cpp GameSetup.cpp DEPS sneak_setup sneak_game sneak_platform)
add_executable(sneak WebMain.cpp)
target_link_libraries(sneak PRIVATE sneak_app_lib sneak_autopilot)
sneak_warnings(sneak)
set_target_properties(sneak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/page SUFFIX ".js")

# The whole CJK font is not packed: the page fetches it only for Chinese or Japanese (web/make-page.sh).
# In its place the menu's package carries a cut of it with the few CJK characters every player sees
# (tools/cjk_subset.py), made here into page/cjk-names.ttf.
set(_cjk /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
set(_cjkNames ${PROJECT_BINARY_DIR}/page/cjk-names.ttf)
find_program(SNEAK_FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB _shownTexts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/scenes/*.json ${PROJECT_SOURCE_DIR}/data/templates/*.json)
add_custom_command(OUTPUT ${_cjkNames}
  COMMAND ${SNEAK_FONTTOOLS_PYTHON} ${PROJECT_SOURCE_DIR}/tools/cjk_subset.py ${PROJECT_SOURCE_DIR}/data ${_cjk} ${_cjkNames}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/cjk_subset.py ${_shownTexts} VERBATIM)
add_custom_target(sneak_cjk_names DEPENDS ${_cjkNames})
add_dependencies(sneak sneak_cjk_names)
target_link_options(sneak PRIVATE
  "SHELL:-sALLOW_MEMORY_GROWTH=1"
  "SHELL:-sINITIAL_MEMORY=134217728"
  "SHELL:-sENVIRONMENT=web"
  "SHELL:-sFORCE_FILESYSTEM=1"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','allocateUTF8']"
  "SHELL:-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_sneak_web_flush','_sneak_web_state','_sneak_web_element','_sneak_web_back','_sneak_web_depth']"
  -lidbfs.js)
