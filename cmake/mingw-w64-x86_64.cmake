# Cross-builds the Windows programs on Linux with mingw-w64 (its posix threads variant, which has
# std::thread) and runs what the build and the tests start under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own run-time libraries are linked in, so a program needs only the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The Wine prefix lives in the build tree. Wine's prompts to install Mono and Gecko and its menu
# entries in the user's desktop are turned off: nothing is written outside the build tree.
set(QUARN_WINE_ENVIRONMENT
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d")
set(CMAKE_CROSSCOMPILING_EMULATOR env ${QUARN_WINE_ENVIRONMENT} wine)
