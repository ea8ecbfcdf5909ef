# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX threads), run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KERUMO_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KERUMO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KERUMO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KERUMO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KERUMO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their runtime, so that Wine finds no DLL missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(KERUMO_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT KERUMO_WINE)
  find_program(KERUMO_WINE NAMES wine64 wine)
endif()
if(KERUMO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KERUMO_WINE})
endif()
