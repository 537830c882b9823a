# What `cmake --install` puts in place on Linux, and the Debian package made
# from it by CPack (see tools/package.sh). The application's id is
# org.tavilo.Tavilo: the desktop file, the icons and the AppStream data are
# named after it.
include(GNUInstallDirs)
set(TAVILO_APP_ID org.tavilo.Tavilo)

install(TARGETS tavilo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop modules are the program's own, beside its window program: in
# no folder the dynamic linker searches, so the package runs no ldconfig.
install(TARGETS tavilo_window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tavilo)
foreach(name IN LISTS TAVILO_DESKTOP_NAMES)
  install(TARGETS tavilo_desktop_${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tavilo)
endforeach()

# The shells' completion, written by the program from its table of commands.
add_custom_command(OUTPUT completion/tavilo completion/_tavilo completion/tavilo.fish
  COMMAND ${CMAKE_COMMAND} -E make_directory completion
  COMMAND tavilo --completion bash > completion/tavilo
  COMMAND tavilo --completion zsh > completion/_tavilo
  COMMAND tavilo --completion fish > completion/tavilo.fish
  DEPENDS tavilo
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
add_custom_target(tavilo_completion ALL DEPENDS completion/tavilo completion/_tavilo
  completion/tavilo.fish)
install(FILES ${PROJECT_BINARY_DIR}/completion/tavilo
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_BINARY_DIR}/completion/_tavilo
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_BINARY_DIR}/completion/tavilo.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${PROJECT_SOURCE_DIR}/data/${TAVILO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# KWin grants its fake input and its screenshot service only to a program
# that a desktop file names by its full path, so each program has one,
# written when installing: the prefix then in force (cmake --install
# --prefix), under DESTDIR (the package's staging folder).
set(TAVILO_KDE_KEYS
  "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n")
install(CODE "
  set(applications \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  foreach(entry \"${TAVILO_KDE_DESKTOP_FILE}|${CMAKE_INSTALL_BINDIR}/tavilo|command line\"
                \"${TAVILO_KDE_WINDOW_DESKTOP_FILE}|${CMAKE_INSTALL_LIBEXECDIR}/tavilo/tavilo-window|window\")
    string(REPLACE \"|\" \";\" entry \"\${entry}\")
    list(GET entry 0 file)
    list(GET entry 1 program)
    list(GET entry 2 what)
    message(STATUS \"Writing: \${applications}/\${file}\")
    file(MAKE_DIRECTORY \"\${applications}\")
    file(WRITE \"\${applications}/\${file}\" \"[Desktop Entry]
Type=Application
Name=Tavilo (\${what})
Comment=Lets KDE Plasma's KWin take Tavilo's playback and show it the screen
Exec=\${CMAKE_INSTALL_PREFIX}/\${program}
Icon=${TAVILO_APP_ID}
NoDisplay=true
${TAVILO_KDE_KEYS}\")
  endforeach()
")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${PROJECT_SOURCE_DIR}/data/${TAVILO_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${TAVILO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${TAVILO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The defaults the man page states, read from the lines of code that keep
# them, so that the page says what the program does.
function(tavilo_read_constant variable file pattern)
  file(STRINGS ${PROJECT_SOURCE_DIR}/src/${file} lines REGEX "${pattern}")
  if(NOT lines MATCHES "${pattern}")
    message(FATAL_ERROR "src/${file} no longer holds ${pattern}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
tavilo_read_constant(PLAYBACK_STOP_KEY input/key_names.h "kPlaybackStopKeyName = \"([^\"]+)\"")
tavilo_read_constant(RECORDING_STOP_KEY input/key_names.h "kRecordingStopKeyName = \"([^\"]+)\"")
tavilo_read_constant(RECORDING_TICK_MS recorder/recorder.h "kRecordingTickMilliseconds = ([0-9]+)")
tavilo_read_constant(DRAG_PIXELS recorder/recorder.h "kDragDistance = ([0-9]+)")
tavilo_read_constant(CYCLE_GAP_MS player/player.h "kCycleGapMilliseconds = ([0-9]+)")
math(EXPR CYCLE_GAP_SECONDS "${CYCLE_GAP_MS} / 1000")
tavilo_read_constant(WINDOW_TIMEOUT_SECONDS player/player.h "kDefaultWindowTimeoutSeconds = ([0-9]+)")
tavilo_read_constant(LOOK_RADIUS player/player.h "kDefaultLookRadius = ([0-9]+)")
tavilo_read_constant(LOOK_TIMEOUT_SECONDS player/player.h "kDefaultLookTimeoutSeconds = ([0-9]+)")
tavilo_read_constant(LOOK_AGAIN_MILLISECONDS player/look_waiting.h "kAgainMilliseconds = ([0-9]+)")
tavilo_read_constant(LOOK_SIZE script/look_data.h "kDefaultLookSize = ([0-9]+)")
tavilo_read_constant(PAUSE_EXTRA_MS script/event_lines.h "kPauseLineExtraMilliseconds = ([0-9]+)")

# The man page and the changelog are installed compressed, as Debian wants.
# The page's options are written by the program from its command table, as
# its help is.
configure_file(${PROJECT_SOURCE_DIR}/docs/tavilo.1.in ${PROJECT_BINARY_DIR}/tavilo.1.template
               @ONLY)
add_custom_command(OUTPUT tavilo.1
  COMMAND tavilo --man-options > man-options.roff
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=tavilo.1.template -DOPTIONS=man-options.roff -DOUT=tavilo.1
          -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  DEPENDS tavilo ${PROJECT_BINARY_DIR}/tavilo.1.template ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT tavilo.1.gz changelog.gz
  COMMAND gzip -9n -c tavilo.1 > tavilo.1.gz
  COMMAND gzip -9n -c changelog > changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/tavilo.1 ${PROJECT_BINARY_DIR}/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
add_custom_target(tavilo_docs ALL DEPENDS tavilo.1.gz changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/tavilo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavilo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Tavilo developers <developers@tavilo.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tavilo.org/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its X11 platform plugin at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "record mouse moves and clicks and play them back")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tavilo records what you do with the mouse (pointer moves and presses of the
left, middle and right buttons) as short lines of text, and plays such a
list back: the pointer retraces the path, clicks land where they were made,
and pauses keep the rhythm. A window records until F9 and plays until F6;
from a shell, tavilo play, record and info script playbacks and record
drags. It works in an X11 session (and through XWayland).")
include(CPack)
