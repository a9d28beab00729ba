# Installation (`cmake --install`) and the Debian package (`cpack -G DEB`): the two programs,
# the menu entry and its icon, the udev rule that gives the logged-in user the interface box,
# the manual pages and the documentation. scripts/package.sh builds and checks the package.
include(GNUInstallDirs)

set(TW_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Folder of the udev rule; relative paths are below the install prefix")

foreach(program tarnwick tarnwick-cli)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(tw_packaging ${PROJECT_SOURCE_DIR}/packaging)

    if(TARGET tarnwick)
        install(FILES ${tw_packaging}/tarnwick.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        install(FILES ${tw_packaging}/tarnwick.svg
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
        # The DataLog file type; the shared-mime-info package's trigger takes it in.
        install(FILES ${tw_packaging}/tarnwick-datalog.xml
                DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
    endif()
    install(FILES ${tw_packaging}/70-tarnwick-interface-box.rules DESTINATION ${TW_UDEV_RULES_DIR})

    # Manual pages with the version filled in, compressed as Debian keeps them.
    find_program(TW_GZIP gzip)
    set(tw_man_pages)
    foreach(program tarnwick tarnwick-cli)
        if(NOT TARGET ${program})
            continue()
        endif()
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
        configure_file(${tw_packaging}/${program}.1.in ${page} @ONLY)
        if(TW_GZIP)
            add_custom_command(OUTPUT ${page}.gz
                COMMAND ${TW_GZIP} -9 -n -k -f ${page}
                DEPENDS ${page}
                COMMENT "Compressing manual page ${program}.1"
                VERBATIM)
            list(APPEND tw_man_pages ${page}.gz)
        else()
            list(APPEND tw_man_pages ${page})
        endif()
    endforeach()
    if(tw_man_pages)
        add_custom_target(tw_man_pages ALL DEPENDS ${tw_man_pages})
        install(FILES ${tw_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()

    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/INSTALL.md
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)

    # The Debian package. Its programs go to /usr/bin; configure with
    # -DCMAKE_INSTALL_PREFIX=/usr so that they know that folder as their install folder.
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME tarnwick)
    set(CPACK_PACKAGE_VENDOR "Vek Orvane.solutions")
    set(CPACK_PACKAGE_CONTACT "Vek Orvane.solutions")
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for the QEL control module")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_STRIP_FILES TRUE)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vek Orvane.solutions")
    set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vek-orvane.example/")
    string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "Service tool for the QEL control module\n"
        "Reads and sets the identity, clock and settings of the QEL instrument of a\n"
        "breathing apparatus through its USB interface box, runs its service functions,\n"
        "downloads its data memory into DataLog files and shows them as charts, and reads\n"
        "and writes ID tags. Includes a built-in simulated box (--simulator), the\n"
        "command-line program tarnwick-cli, and a udev rule that gives the logged-in user\n"
        "access to the box.")
    # The libraries the programs link come from dpkg-shlibdeps. The Qt platform plugins are
    # loaded at run time, so no library names them; without them the window cannot open.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    if(TARGET tarnwick)
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    endif()
    # Reload the udev rules after installing and after removing.
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
        ${tw_packaging}/debian/postinst ${tw_packaging}/debian/postrm)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
    include(CPack)
endif()
