# What the Windows build takes from Debian. Debian has no Qt, libcurl or GoogleTest built for
# mingw-w64: the programs are plain Win32, HTTP goes through WinINet, and GoogleTest is built here
# from its sources.
set(QUARN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian package googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUARN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Built without optimisation, as the test code that uses it: how fast it runs matters little.
target_compile_options(gtest PRIVATE -O0)
target_compile_options(gtest_main PRIVATE -O0)

# nlohmann-json is headers only, but Debian's copy sits in /usr/include beside the Linux system
# headers, which the cross compiler must not see: only its own folder is offered, through a link.
set(nlohmann_json_include ${CMAKE_BINARY_DIR}/nlohmann-json-include)
file(MAKE_DIRECTORY ${nlohmann_json_include})
file(CREATE_LINK /usr/include/nlohmann ${nlohmann_json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${nlohmann_json_include})
