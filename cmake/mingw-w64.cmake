# Cross-compiles for 64-bit Windows with mingw-w64's posix-thread compilers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORNA_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VORNA_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORNA_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${VORNA_HOST}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VORNA_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Every program runs without extra runtime DLLs next to it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# ctest starts every test program through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
