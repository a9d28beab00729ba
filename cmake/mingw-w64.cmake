# Cross-build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 reports false positives inside libstdc++ (vector::insert, string assignment) once it
# inlines them at -O2 for this target (known GCC 12 regressions, e.g. GCC bug 105329). The native
# build keeps these warnings; here they would fail -Werror on correct code.
set(CMAKE_CXX_FLAGS_INIT
    "-Wno-array-bounds -Wno-restrict -Wno-stringop-overread -Wno-stringop-overflow")

# Packages are looked up for the target only, never the build machine's (.pc files included).
# TW_MINGW_PREFIXES (environment, colon-separated) adds folders of libraries cross-built here:
# Qt for Windows (scripts/build-qt-mingw.sh) and the C libraries (scripts/build-mingw-deps.sh).
# It is read from the environment because CMake reads this file again for every compile check.
set(_tw_pkg_dirs "/usr/x86_64-w64-mingw32/lib/pkgconfig:/usr/x86_64-w64-mingw32/share/pkgconfig")
if(DEFINED ENV{TW_MINGW_PREFIXES} AND NOT "$ENV{TW_MINGW_PREFIXES}" STREQUAL "")
    string(REPLACE ":" ";" _tw_prefixes "$ENV{TW_MINGW_PREFIXES}")
    foreach(_tw_prefix IN LISTS _tw_prefixes)
        list(APPEND CMAKE_FIND_ROOT_PATH "${_tw_prefix}")
        set(_tw_pkg_dirs "${_tw_prefix}/lib/pkgconfig:${_tw_pkg_dirs}")
    endforeach()
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${_tw_pkg_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
# pkg-config prints the prefixes' own absolute paths; they must not be put under a sysroot.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The GCC runtime (libstdc++, libgcc, winpthread) linked in, so every .exe and .dll runs on its
# own, on Windows and under Wine, without the compiler's DLLs beside it. The build against Qt
# (TW_MINGW_SHARED_RUNTIME=1) shares the runtime DLLs that Qt's own DLLs use: one C++ runtime in
# the process.
if(NOT "$ENV{TW_MINGW_SHARED_RUNTIME}" STREQUAL "1")
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
    set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
endif()

# Packages Debian does not ship for this target (GoogleTest) come from cmake/mingw-w64/.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/mingw-w64")

# Test executables run under Wine when it is installed (ctest and gtest discovery use this).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(TW_WINE_PROGRAM NAMES wine wine64)
    if(TW_WINE_PROGRAM)
        set(CMAKE_CROSSCOMPILING_EMULATOR "${TW_WINE_PROGRAM}")
    endif()
endif()
