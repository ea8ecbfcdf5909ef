# The Windows installer (NSIS) and zip: the two programs, the Qt DLLs they import and
# the plugins Qt loads at run time, laid out as Qt's own prefix (bin, plugins,
# translations).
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
  # Qt's prefix is the folder above the program's: its plugins and translations there.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = ..\n")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(kerumo_executables $<TARGET_FILE:kerumo> $<TARGET_FILE:kerumo-cli>)
  set(kerumo_dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
else()
  set(kerumo_plugin_files "")
  set(kerumo_executables $<TARGET_FILE:kerumo-cli>)
  set(kerumo_dll_folders "")
endif()

# The DLLs come from the programs' and plugins' imports, followed transitively; what
# Windows itself provides is left out.
find_program(KERUMO_OBJDUMP NAMES ${KERUMO_MINGW_PREFIX}-objdump objdump)
if(KERUMO_OBJDUMP)
  install(CODE "
    set(KERUMO_BINARIES ${kerumo_executables} ${kerumo_plugin_files})
    set(KERUMO_DLL_FOLDERS ${kerumo_dll_folders})
    set(KERUMO_OBJDUMP \"${KERUMO_OBJDUMP}\")
    set(KERUMO_DLL_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    if(CMAKE_INSTALL_DO_STRIP)
      set(KERUMO_STRIP \"${CMAKE_STRIP}\")
    endif()
    include(\"${CMAKE_CURRENT_LIST_DIR}/windows-dlls.cmake\")
  ")
else()
  # A Windows machine without binutils (MSVC): CMake reads the imports itself.
  install(CODE "
    file(GET_RUNTIME_DEPENDENCIES
      EXECUTABLES ${kerumo_executables} MODULES ${kerumo_plugin_files}
      DIRECTORIES ${kerumo_dll_folders}
      PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\"
      POST_EXCLUDE_REGEXES \".*[Ss]ystem32.*\"
      RESOLVED_DEPENDENCIES_VAR resolved)
    file(INSTALL \${resolved} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  ")
endif()

# The values reach the installer's script as written here.
set(CPACK_VERBATIM_VARIABLES ON)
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
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\kerumo.exe")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/ui/icons/kerumo.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/ui/icons/kerumo.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# CPack's stub is 32-bit by default, which a 64-bit-only Windows (or Wine) cannot run;
# the compressor line is the one place CPack passes through unsplit.
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma\n  Target amd64-unicode")
# CPack removes the product's key only at the end, too late for the vendor's key above
# it, which would stay behind empty.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"\n  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# The programs' debugging information stays in the build folder.
set(CPACK_STRIP_FILES ON)
include(CPack)
