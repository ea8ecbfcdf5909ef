# The files installed beside the programs on Linux (desktop entry, icons, AppStream data,
# MIME type, man pages, shell completion) and the Debian package made from them by CPack.
if(WIN32)
  return()
endif()

set(KERUMO_APP_ID org.kerumo.Kerumo)
set(data ${PROJECT_SOURCE_DIR}/data)

install(FILES ${data}/${KERUMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/${KERUMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data}/${KERUMO_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME ${KERUMO_APP_ID}.xml)
foreach(size 16 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/src/ui/icons/kerumo-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${KERUMO_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/icons/kerumo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KERUMO_APP_ID}.svg)
install(FILES ${data}/completion/kerumo-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kerumo-cli)
install(FILES ${data}/completion/_kerumo-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${data}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  PATTERN ".gitattributes" EXCLUDE)

find_program(KERUMO_GZIP gzip REQUIRED)
# Debian wants a changelog of its own form beside the package's documents, compressed (a
# native package's is changelog.gz).
set(debian_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(KERUMO_PACKAGE_MAINTAINER "Kerumo developers <kerumo@users.noreply.invalid>"
  CACHE STRING "The maintainer named in the Debian package")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog
  "kerumo (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}; see CHANGELOG.md.\n\n"
  " -- ${KERUMO_PACKAGE_MAINTAINER}  ${changelog_date}\n")

# The man pages are made from the programs' own --help, so they cannot drift from it;
# kerumo-cli's page also holds every command's own help.
set(man_pages "")
if(NOT CMAKE_CROSSCOMPILING)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  set(man_programs kerumo-cli)
  if(KERUMO_BUILD_UI)
    list(APPEND man_programs kerumo)
  endif()
  foreach(program ${man_programs})
    add_custom_command(OUTPUT ${man_dir}/${program}.1 ${man_dir}/${program}.1.gz
      COMMAND ${CMAKE_COMMAND} -DGZIP=${KERUMO_GZIP}
        -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DOUTPUT=${man_dir}/${program}.1
        -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
      COMMENT "Man page of ${program}")
    list(APPEND man_pages ${man_dir}/${program}.1.gz)
  endforeach()
  add_custom_target(kerumo_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
execute_process(COMMAND ${KERUMO_GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog)
install(FILES ${debian_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kerumo)
set(CPACK_PACKAGE_VENDOR "Kerumo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KERUMO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KERUMO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window program loads a platform plugin at run time, which no library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NC part program checker, machining time and splitter")
# The summary is the synopsis line; this is the extended description after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kerumo checks NC part programs of three-axis milling machines line by line,
computes their machining time and cutting distance, lists the absolute
position after every line, draws the toolpath and splits a long program into
NC files of about equal machining time. All texts are Japanese. The package
holds the window program kerumo and the command-line program kerumo-cli.
.
ケルモは三軸フライス盤の NC プログラムを一行ずつ確認し、加工時間と切削距離を
計算し、各行のアブソ位置を表示し、ツールパスを描き、長いプログラムを加工時間の
ほぼ等しい NC ファイルに分割します。ウィンドウのプログラム kerumo とコマンド
ラインのプログラム kerumo-cli を含みます。")
include(CPack)
