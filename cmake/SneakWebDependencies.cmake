# The browser build's libraries (Emscripten). Bullet, Recast/Detour, SDL2 and Dear ImGui are built
# from Debian's source packages by scripts/install-web-deps.sh into SNEAK_WEB_DEPS; the header-only
# libraries come from their Debian packages. The targets carry the desktop build's names, so the
# modules' CMakeLists link the same names on both.
if(NOT SNEAK_WEB_DEPS OR NOT EXISTS "${SNEAK_WEB_DEPS}/.complete")
  message(FATAL_ERROR "SNEAK_WEB_DEPS must name the prefix scripts/install-web-deps.sh prints")
endif()
set(_web ${SNEAK_WEB_DEPS})
set(_shims ${CMAKE_CURRENT_LIST_DIR}/web/include)

# One place for the compile flags every target of the browser build shares: C++ exceptions (the
# scene loader catches) and the shims (<coroutine>, the GL and OpenAL extension headers).
add_compile_options(-fexceptions "SHELL:-isystem ${_shims}" -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Header-only libraries from Debian, seen through a folder of their own so that /usr/include is
# never on the include path of the cross build.
set(_hdr ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${_hdr})
foreach(dir glm nlohmann spdlog fmt stb tiny_gltf.h)
  if(NOT EXISTS ${_hdr}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${_hdr}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${_hdr})
target_compile_definitions(glm::glm INTERFACE GLM_FORCE_CXX17)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_hdr})
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE ${_hdr})
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL SPDLOG_NO_TLS)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${_web}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${_web}/lib/libBulletDynamics.a ${_web}/lib/libBulletCollision.a ${_web}/lib/libLinearMath.a)

add_library(sneak_recast INTERFACE)
target_include_directories(sneak_recast SYSTEM INTERFACE ${_web}/include/recastnavigation)
target_link_libraries(sneak_recast INTERFACE
  ${_web}/lib/libDetourCrowd.a ${_web}/lib/libDetour.a ${_web}/lib/libRecast.a)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE ${_web}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${_web}/lib/libSDL2.a)

add_library(PkgConfig::IMGUI INTERFACE IMPORTED)
target_include_directories(PkgConfig::IMGUI INTERFACE ${_web}/include/imgui)
target_link_libraries(PkgConfig::IMGUI INTERFACE ${_web}/lib/libimgui.a)

# WebGL 2 is OpenGL ES 3.0: the shim's <epoxy/gl.h> includes <GLES3/gl3.h>.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE "SHELL:-sMIN_WEBGL_VERSION=2" "SHELL:-sMAX_WEBGL_VERSION=2")

# Emscripten's own OpenAL on Web Audio.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

# No threads in the page: the preference writer writes on the main thread (engine/prefs).
add_library(Threads::Threads INTERFACE IMPORTED)

# stb's image reader and writer and its Ogg Vorbis decoder, compiled once.
add_library(stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/stb.c)
target_include_directories(stb SYSTEM PUBLIC ${_hdr}/stb)
