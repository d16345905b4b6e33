# The browser build of `sneak` (included from app/CMakeLists.txt under Emscripten): the same game
# libraries, app/WebMain.cpp in place of main.cpp, the game's data packed into sneak.data.
sneak_library(sneak_app_lib SOURCES CommandLine.cpp FrameProfile.cpp GameSetup.cpp DEPS sneak_setup sneak_game sneak_platform)
add_executable(sneak WebMain.cpp)
target_link_libraries(sneak PRIVATE sneak_app_lib sneak_autopilot)
sneak_warnings(sneak)
set_target_properties(sneak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/page SUFFIX ".js")

# The CJK font is not packed: the page fetches it only for Chinese or Japanese (web/make-page.sh).
set(_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(_preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data")
foreach(font ${_fonts})
  list(APPEND _preload "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(sneak PRIVATE
  ${_preload}
  "SHELL:-sALLOW_MEMORY_GROWTH=1"
  "SHELL:-sINITIAL_MEMORY=134217728"
  "SHELL:-sENVIRONMENT=web"
  "SHELL:-sFORCE_FILESYSTEM=1"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','allocateUTF8']"
  "SHELL:-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_sneak_web_flush','_sneak_web_state','_sneak_web_element','_sneak_web_back','_sneak_web_depth']"
  -lidbfs.js)
# Relink when the packed data changes.
file(GLOB_RECURSE _data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
set_property(TARGET sneak APPEND PROPERTY LINK_DEPENDS ${_data})
