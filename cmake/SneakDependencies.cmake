# Every third-party library comes from a Debian package (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
# spdlog and fmt as headers only (as the browser build has them): two shared libraries fewer for
# the dynamic linker to load and bind at every start.
find_path(SNEAK_SPDLOG_INCLUDE spdlog/spdlog.h REQUIRED)
find_path(SNEAK_FMT_INCLUDE fmt/format-inl.h REQUIRED)
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE ${SNEAK_SPDLOG_INCLUDE} ${SNEAK_FMT_INCLUDE})
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
target_link_libraries(spdlog::spdlog INTERFACE Threads::Threads)
find_package(glm CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenAL REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# Bullet and Recast/Detour linked in from static archives that scripts/build-static-physics.sh
# builds from Debian's source packages (`make deps` runs it): six C++ shared libraries fewer to
# load and bind at every start. Used only when they match the installed headers; otherwise, or
# with -DSNEAK_STATIC_PHYSICS=OFF, Debian's shared libraries.
option(SNEAK_STATIC_PHYSICS "Link Bullet and Recast/Detour from scripts/build-static-physics.sh" ON)
set(_static_physics "")
if(SNEAK_STATIC_PHYSICS)
  foreach(dir /var/cache/sneak-native/current $ENV{HOME}/.cache/sneak-native/current)
    if(NOT _static_physics AND EXISTS ${dir}/.complete AND EXISTS ${dir}/bullet.version)
      file(STRINGS ${dir}/bullet.version _built_version LIMIT_COUNT 1)
      if(_built_version STREQUAL BULLET_VERSION)
        get_filename_component(_static_physics ${dir} REALPATH)
      endif()
    endif()
  endforeach()
endif()
if(_static_physics)
  message(STATUS "Bullet and Recast/Detour: static archives in ${_static_physics}")
  set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_LINK_LIBRARIES
    "${_static_physics}/lib/libBulletDynamics.a;${_static_physics}/lib/libBulletCollision.a;${_static_physics}/lib/libLinearMath.a")
  set_property(TARGET PkgConfig::BULLET PROPERTY INTERFACE_LINK_DIRECTORIES "")
  set_property(TARGET PkgConfig::BULLET PROPERTY INTERFACE_LINK_OPTIONS "")
endif()

if(NOT TARGET sneak_recast)
  add_library(sneak_recast INTERFACE)
  target_include_directories(sneak_recast SYSTEM INTERFACE /usr/include/recastnavigation)
  if(_static_physics)
    target_link_libraries(sneak_recast INTERFACE ${_static_physics}/lib/libDetourCrowd.a
      ${_static_physics}/lib/libDetour.a ${_static_physics}/lib/libRecast.a)
  else()
    target_link_libraries(sneak_recast INTERFACE DetourCrowd Detour Recast)
  endif()
endif()

# The tests and benchmarks are built when their libraries are installed (`make test` and
# `make bench` install them; `make play` does not need them).
if(SNEAK_TESTS)
  find_package(GTest QUIET)
  if(GTest_FOUND)
    include(GoogleTest)
  else()
    message(STATUS "GoogleTest not installed: the tests are left out (make test installs it)")
    set(SNEAK_TESTS OFF)
  endif()
endif()
if(SNEAK_BENCH)
  find_package(benchmark CONFIG QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not installed: the benchmarks are left out (make bench installs it)")
    set(SNEAK_BENCH OFF)
  endif()
endif()
