# GoogleTest for the MinGW-w64 cross build. Debian ships GoogleTest for the build machine only, so
# the cross build compiles it from Debian's source package (`googletest`, /usr/src/googletest)
# with the cross compiler, and offers the same targets find_package(GTest) offers natively:
# GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main.
set(TW_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources for the cross build")

if(NOT TARGET GTest::gtest)
    if(NOT EXISTS "${TW_GTEST_SOURCE_DIR}/CMakeLists.txt")
        set(GTest_FOUND FALSE)
        set(_tw_gtest_message "GoogleTest sources not found in ${TW_GTEST_SOURCE_DIR}; install "
                              "Debian's package googletest or set TW_GTEST_SOURCE_DIR")
        if(GTest_FIND_REQUIRED)
            message(FATAL_ERROR ${_tw_gtest_message})
        endif()
        message(STATUS ${_tw_gtest_message})
        return()
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    # Static libraries, linked into each test executable: nothing extra to ship next to them.
    set(BUILD_SHARED_LIBS OFF)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory("${TW_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest"
                     EXCLUDE_FROM_ALL SYSTEM)
endif()

set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
set(GTEST_INCLUDE_DIRS "${TW_GTEST_SOURCE_DIR}/googletest/include")
set(GTEST_LIBRARIES GTest::gtest)
set(GTEST_MAIN_LIBRARIES GTest::gtest_main)
set(GTEST_BOTH_LIBRARIES GTest::gtest GTest::gtest_main)
