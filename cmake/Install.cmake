# What `cmake --install` puts where, by the Filesystem Hierarchy Standard (scripts/package
# installs with --prefix /usr into its package root): the program in bin/, its read-only data
# in share/zelvoro-fendrel/ and the desktop's menu entry, file type and icons in their shared
# folders. Nothing under the prefix is written at run time: the first start copies the
# data-home template into the user's data home.
include(GNUInstallDirs)

install(TARGETS fendrel-configurator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data-home template, built by scripts/build-demo, the script that prepares the data home
# of ./scripts/run, so the two cannot drift. It is built anew at every install (a few seconds),
# so a file dropped from the demo sources or a changed ini template reaches the package, and
# the databases' time stamps are those of SOURCE_DATE_EPOCH when scripts/package sets it.
set(FENDREL_TEMPLATE_STAGE ${PROJECT_BINARY_DIR}/data-home-template)
install(CODE "
  file(REMOVE_RECURSE \"${FENDREL_TEMPLATE_STAGE}\")
  message(STATUS \"Building the data-home template: ${FENDREL_TEMPLATE_STAGE}\")
  execute_process(COMMAND \"${PROJECT_SOURCE_DIR}/scripts/build-demo\" \"${FENDREL_TEMPLATE_STAGE}\"
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"scripts/build-demo could not build the data-home template\")
  endif()")
# Readable by everyone, written by no one: the first start copies it privately.
install(DIRECTORY ${FENDREL_TEMPLATE_STAGE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvoro-fendrel/home
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  PATTERN ".*" EXCLUDE)

set(package_files ${PROJECT_SOURCE_DIR}/data/package)
set(icons ${PROJECT_SOURCE_DIR}/src/app/resources)
install(FILES ${package_files}/fendrel-configurator.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${package_files}/zelvoro-fendrel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The main window's icon (its resource file holds the two PNGs) under the hicolor theme.
install(FILES ${icons}/fendrel-configurator.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${icons}/fendrel-configurator-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME fendrel-configurator.png)
endforeach()
# The software centres' entry (AppStream), named after its component id.
install(FILES ${package_files}/example.zelvoro.fendrel_configurator.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The manual page names the program's version and the date of the changelog's newest entry
# (the changelog is written by hand, one entry per version: scripts/package checks they agree).
set(FENDREL_VERSION_TEXT
  "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${FENDREL_BUILD_NUMBER}")
file(STRINGS ${package_files}/changelog changelog_dates REGEX "^ -- .*>  " LIMIT_COUNT 1)
if(NOT changelog_dates MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "data/package/changelog: the newest entry has no date line")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${month}" digits)
if(digits EQUAL 1)
  set(month "0${month}")
endif()
set(day "${CMAKE_MATCH_1}")
string(LENGTH "${day}" digits)
if(digits EQUAL 1)
  set(day "0${day}")
endif()
set(FENDREL_MAN_DATE "${CMAKE_MATCH_3}-${month}-${day}")
configure_file(${package_files}/fendrel-configurator.1 ${PROJECT_BINARY_DIR}/package/fendrel-configurator.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/fendrel-configurator.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_files}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/fendrel-configurator)
