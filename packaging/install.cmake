# The installed layout, the desktop's files (entry, metainfo, icons, man page) and the Debian
# package. Included from the top-level CMakeLists.txt before src/, which renders the icons.

set(QUILLANE_APP_ID "io.github.quillane.Quillane")
set(QUILLANE_HOMEPAGE "https://quillane.github.io/")
set(QUILLANE_RELEASE_DATE "2025-06-02")
set(QUILLANE_ICON_SIZES 16 24 32 48 64 128 256)
set(QUILLANE_ICON_DIR "${PROJECT_BINARY_DIR}/icons")
# The icon's renderer (src/) and its test (tests/) draw the SVG with Qt; the program does not.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)

set(data "${PROJECT_SOURCE_DIR}/data")
configure_file("${data}/quillane.1.in" "${PROJECT_BINARY_DIR}/quillane.1" @ONLY)

# The desktop entry and the metainfo carry their translations from the catalogues of po/
# (the languages listed in po/LINGUAS), merged in by msgfmt at build time.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
file(GLOB QUILLANE_PO_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
set(QUILLANE_DESKTOP_ENTRY "${PROJECT_BINARY_DIR}/${QUILLANE_APP_ID}.desktop")
set(QUILLANE_METAINFO "${PROJECT_BINARY_DIR}/${QUILLANE_APP_ID}.metainfo.xml")
configure_file("${data}/${QUILLANE_APP_ID}.metainfo.xml.in" "${PROJECT_BINARY_DIR}/metainfo/${QUILLANE_APP_ID}.metainfo.xml.in" @ONLY)
add_custom_command(OUTPUT "${QUILLANE_DESKTOP_ENTRY}"
    COMMAND ${MSGFMT_EXECUTABLE} --desktop "--template=${data}/${QUILLANE_APP_ID}.desktop.in"
            -d "${PROJECT_SOURCE_DIR}/po" -o "${QUILLANE_DESKTOP_ENTRY}"
    DEPENDS "${data}/${QUILLANE_APP_ID}.desktop.in" "${PROJECT_SOURCE_DIR}/po/LINGUAS" ${QUILLANE_PO_FILES}
    COMMENT "Translating the desktop entry" VERBATIM)
add_custom_command(OUTPUT "${QUILLANE_METAINFO}"
    COMMAND ${MSGFMT_EXECUTABLE} --xml "--template=${PROJECT_BINARY_DIR}/metainfo/${QUILLANE_APP_ID}.metainfo.xml.in"
            -d "${PROJECT_SOURCE_DIR}/po" -o "${QUILLANE_METAINFO}"
    DEPENDS "${PROJECT_BINARY_DIR}/metainfo/${QUILLANE_APP_ID}.metainfo.xml.in" "${PROJECT_SOURCE_DIR}/po/LINGUAS"
            ${QUILLANE_PO_FILES}
    COMMENT "Translating the metainfo" VERBATIM)
add_custom_target(quillane_desktop_files ALL DEPENDS "${QUILLANE_DESKTOP_ENTRY}" "${QUILLANE_METAINFO}")

install(FILES "${QUILLANE_DESKTOP_ENTRY}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${QUILLANE_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_BINARY_DIR}/quillane.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${data}/${QUILLANE_APP_ID}.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(size IN LISTS QUILLANE_ICON_SIZES)
    install(FILES "${QUILLANE_ICON_DIR}/hicolor/${size}x${size}/apps/${QUILLANE_APP_ID}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
if(EXISTS "${PROJECT_SOURCE_DIR}/LICENSE")
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME copyright)
endif()

# cpack -G DEB in a Release build gives quillane_2.2.0.0_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quillane developers")
set(CPACK_PACKAGE_CONTACT "The Quillane developers <quillane@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "floating on-screen ruler")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A ruler in a borderless window that floats over whatever is on the screen,"
    "with a scale in inches, centimetres, pixels, percent of the screen or picas."
    "A marker and a readout follow the pointer; keyboard and mouse commands move,"
    "stretch, dock, turn and trim the ruler.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLANE_HOMEPAGE}")
# The libraries' packages come from dpkg-shlibdeps; curl (update check) and xdg-utils (help)
# are run as programs, so only we can name them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "curl, xdg-utils")
# Qt's own dialogs and buttons in the interface language; the program runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
