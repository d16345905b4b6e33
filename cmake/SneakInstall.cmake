# Installing the game: `cmake --install build/release --prefix P --strip` lays out
#   P/games/sneak                                 the game (finds its data in ../share/games/sneak/data)
#   P/share/games/sneak/data/                     scenes, templates, sounds, models, the credits list
#   P/share/applications/sneak.desktop            the desktop menu's launcher
#   P/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/sneak.png, scalable/apps/sneak.svg
#   P/share/metainfo/org.example.sneak.metainfo.xml   the software centres' entry
#   P/share/man/man6/sneak.6.gz                   the manual page, from the option table of --help
#   P/share/doc/sneak/                            the player's README, copyright, changelog
# (--strip drops the debugging symbols: 134 MiB become a few). `make package` turns the same
# layout into a Debian package installed under /usr, stripped.

# The program is hardened as Debian builds its own: position-independent, read-only relocations
# bound at start.
include(CheckPIESupported)
check_pie_supported()
set_target_properties(sneak PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_options(sneak PRIVATE LINKER:-z,relro LINKER:-z,now)

set(SNEAK_PACKAGE_DIR ${PROJECT_BINARY_DIR}/packaging)
set(SNEAK_APPSTREAM_ID org.example.sneak)
set(SNEAK_MAINTAINER "Sneak developers <sneak@example.org>")

# The icon in the sizes desktops ask for, and as SVG; tools/make_icon.py draws them all.
set(SNEAK_ICON_SIZES 48 64 128 256)
set(_icons "")
foreach(size ${SNEAK_ICON_SIZES})
  set(_icon ${SNEAK_PACKAGE_DIR}/icons/${size}/sneak.png)
  add_custom_command(OUTPUT ${_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SNEAK_PACKAGE_DIR}/icons/${size}
    COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/make_icon.py ${_icon} ${size}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.py
    COMMENT "Drawing the game's ${size} px icon")
  list(APPEND _icons ${_icon})
  install(FILES ${_icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
set(_svg ${SNEAK_PACKAGE_DIR}/icons/sneak.svg)
add_custom_command(OUTPUT ${_svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SNEAK_PACKAGE_DIR}/icons
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/make_icon.py ${_svg}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.py
  COMMENT "Drawing the game's scalable icon")
install(FILES ${_svg} DESTINATION share/icons/hicolor/scalable/apps)

# The manual page, from the command line's own table; the changelog; the copyright file from the
# list of third-party pieces. Compressed as Debian keeps them (gzip -9n: no name, no time).
set(_man ${SNEAK_PACKAGE_DIR}/sneak.6)
add_custom_command(OUTPUT ${_man}.gz
  COMMAND sneak_manual_page ${_man}
  COMMAND gzip -9nf ${_man}
  DEPENDS sneak_manual_page
  COMMENT "Writing the manual page sneak.6")
add_custom_command(OUTPUT ${SNEAK_PACKAGE_DIR}/changelog.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${SNEAK_PACKAGE_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
file(GLOB _licence_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/licences/*.txt)
add_custom_command(OUTPUT ${SNEAK_PACKAGE_DIR}/copyright
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/make_credits.py --debian ${SNEAK_PACKAGE_DIR}/copyright
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_credits.py ${PROJECT_SOURCE_DIR}/packaging/third-party.toml ${_licence_texts}
  COMMENT "Writing the package's copyright file")
add_custom_target(sneak_package_files ALL
  DEPENDS ${_icons} ${_svg} ${_man}.gz ${SNEAK_PACKAGE_DIR}/changelog.gz ${SNEAK_PACKAGE_DIR}/copyright)

# Installing (and `make package`) builds what it installs, not every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS sneak RUNTIME DESTINATION games)
# A stripped install (--strip, and the package) also drops the compilers' version notes.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/sneak\")
endif()")
# The data folder is the game's; notes for developers stay in the source tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/games/sneak/data
  PATTERN "*.md" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sneak.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sneak.metainfo.xml DESTINATION share/metainfo
  RENAME ${SNEAK_APPSTREAM_ID}.metainfo.xml)
install(FILES ${_man}.gz DESTINATION share/man/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.player DESTINATION share/doc/sneak RENAME README)
install(FILES ${SNEAK_PACKAGE_DIR}/copyright ${SNEAK_PACKAGE_DIR}/changelog.gz DESTINATION share/doc/sneak)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sneak)
set(CPACK_PACKAGE_VENDOR "Sneak developers")
set(CPACK_PACKAGE_CONTACT "${SNEAK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person stealth game in the neighbour's house")
# Lines of at most 80 columns, as Debian's control files want them; CPack puts the summary first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sneak into your hostile neighbour's house, take the gas can, the scissors or
the money, burn the car, cut the wires and get home without being caught.
The neighbour patrols his house, chases you on sight and opens doors for
himself.
.
Ten levels, a menu in seven languages (English, Russian, Spanish, German,
Italian, Chinese, Japanese), keyboard and mouse or touch controls, and stored
progress. Needs OpenGL 3.3.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SNEAK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# Libraries the program links come from dpkg-shlibdeps. libGL.so.1 is opened by libepoxy at run
# time (libgl1: the vendor-neutral GL dispatch, whatever the driver), the fonts are read at run
# time; the GL driver itself (Mesa's or a vendor's) is the system's choice, not ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core, fonts-droid-fallback")
include(CPack)
