# Installing the game: `cmake --install build/release --prefix P` lays out
#   P/games/sneak                       the game (finds its data in ../share/games/sneak/data)
#   P/share/games/sneak/data/           scenes, templates, sounds, models
#   P/share/applications/sneak.desktop  the desktop menu's launcher
#   P/share/icons/hicolor/256x256/apps/sneak.png
# and `make package` turns that into a Debian package installed under /usr.

set(SNEAK_ICON ${PROJECT_BINARY_DIR}/sneak.png)
add_custom_command(OUTPUT ${SNEAK_ICON}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/make_icon.py ${SNEAK_ICON} 256
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.py
  COMMENT "Drawing the game's icon")
add_custom_target(sneak_icon ALL DEPENDS ${SNEAK_ICON})

install(TARGETS sneak RUNTIME DESTINATION games)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/games/sneak/data)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sneak.desktop DESTINATION share/applications)
install(FILES ${SNEAK_ICON} DESTINATION share/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/sneak)
if(EXISTS ${PROJECT_SOURCE_DIR}/CREDITS.md)
  install(FILES ${PROJECT_SOURCE_DIR}/CREDITS.md DESTINATION share/doc/sneak)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sneak)
set(CPACK_PACKAGE_VENDOR "Sneak developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person stealth game: sneak into the neighbour's house")
set(CPACK_PACKAGE_DESCRIPTION "Sneak into your hostile neighbour's house, take the gas can, the \
scissors or the money, burn the car, cut the wires and get home without being caught. Ten levels, \
seven languages, keyboard and mouse or touch controls.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sneak developers <sneak@localhost>")
# Libraries come from dpkg-shlibdeps; the fonts and the GL drivers are opened at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-droid-fallback, libgl1-mesa-dri")
include(CPack)
