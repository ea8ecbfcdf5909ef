# The Windows installer (NSIS) and zip: the two programs, the Qt DLLs they import and
# the plugins Qt loads at run time, laid out as Qt's own prefix (bin, plugins,
# translations) so that Qt finds them without a qt.conf.
include_guard(GLOBAL)

if(TARGET kerumo)
  # Qt's imported targets are seen only where Qt was looked for.
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  # Plugins are loaded by name, not imported: the platforms (windows for the user,
  # offscreen for a run without a display) and the native style.
  set(kerumo_qt_plugins
    Qt6::QWindowsIntegrationPlugin platforms
    Qt6::QOffscreenIntegrationPlugin platforms
    Qt6::QWindowsVistaStylePlugin styles)
  set(kerumo_plugin_files "")
  while(kerumo_qt_plugins)
    list(POP_FRONT kerumo_qt_plugins plugin folder)
    if(NOT TARGET ${plugin})
      message(FATAL_ERROR "The Windows package needs ${plugin}, which this Qt lacks")
    endif()
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION plugins/${folder})
    list(APPEND kerumo_plugin_files $<TARGET_FILE:${plugin}>)
  endwhile()
  set(kerumo_qt_translation ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_ja.qm)
  if(EXISTS ${kerumo_qt_translation})
    install(FILES ${kerumo_qt_translation} DESTINATION translations)
  endif()
  set(kerumo_executables $<TARGET_FILE:kerumo> $<TARGET_FILE:kerumo-cli>)
  set(kerumo_dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
else()
  set(kerumo_plugin_files "")
  set(kerumo_executables $<TARGET_FILE:kerumo-cli>)
  set(kerumo_dll_folders "")
endif()

# The DLLs come from the programs' and plugins' imports, followed transitively; what
# Windows itself provides is left out.
if(CMAKE_CROSSCOMPILING)
  find_program(KERUMO_OBJDUMP NAMES ${KERUMO_MINGW_PREFIX}-objdump objdump REQUIRED)
  set(kerumo_dependency_tool
    "set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
     set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
     set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${KERUMO_OBJDUMP}\")")
else()
  set(kerumo_dependency_tool "")
endif()
install(CODE "
  ${kerumo_dependency_tool}
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${kerumo_executables}
    MODULES ${kerumo_plugin_files}
    DIRECTORIES ${kerumo_dll_folders}
    PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\"
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved)
  foreach(name \${unresolved})
    # Windows' own DLLs are not found on the build machine; a missing Qt or runtime DLL
    # would leave a program that does not start.
    if(name MATCHES \"^([Qq][Tt]6|[Ll][Ii][Bb])\")
      message(FATAL_ERROR \"\${name}: imported, not found in ${kerumo_dll_folders}\")
    endif()
  endforeach()
  file(INSTALL \${resolved} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
")

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME kerumo)
set(CPACK_PACKAGE_VENDOR Kerumo)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NC part programs of three-axis mills: check, time, listing, split")
set(CPACK_PACKAGE_FILE_NAME kerumo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kerumo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kerumo)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The name shown by the installer, in Apps and features, and of the Start-menu folder.
set(CPACK_NSIS_PACKAGE_NAME "ケルモ")
set(CPACK_NSIS_DISPLAY_NAME "ケルモ")
set(CPACK_PACKAGE_EXECUTABLES kerumo "ケルモ")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\kerumo.exe")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/ui/icons/kerumo.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/ui/icons/kerumo.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# CPack's stub is 32-bit by default, which a 64-bit-only Windows (or Wine) cannot run;
# the compressor line is the one place CPack passes through unsplit.
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma\n  Target amd64-unicode")
set(CPACK_ZIP_COMPONENT_INSTALL OFF)
include(CPack)
