# The program's icon: one drawing in data/, rendered at build time to the hicolor sizes. The same
# PNGs are installed for the desktop (packaging/install.cmake) and compiled into the program as
# its window icon, so the program needs no SVG support at run time. Included from src/ once
# quillane_app exists.

set(icon_source "${PROJECT_SOURCE_DIR}/data/${QUILLANE_APP_ID}.svg")

qt_add_executable(render_icon "${PROJECT_SOURCE_DIR}/packaging/render_icon.cpp")
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)

set(icon_outputs)
foreach(size IN LISTS QUILLANE_ICON_SIZES)
    set(png "${QUILLANE_ICON_DIR}/hicolor/${size}x${size}/apps/${QUILLANE_APP_ID}.png")
    list(APPEND icon_outputs "${png}")
    # The resource names carry the size, which AppIcon() reads back.
    set_source_files_properties("${png}" PROPERTIES QT_RESOURCE_ALIAS "${size}.png")
endforeach()

add_custom_command(
    OUTPUT ${icon_outputs}
    # Leak checking of a sanitizer build has no business failing the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:render_icon> "${icon_source}"
            "${QUILLANE_ICON_DIR}/hicolor/{size}x{size}/apps/${QUILLANE_APP_ID}.png" ${QUILLANE_ICON_SIZES}
    DEPENDS render_icon "${icon_source}"
    COMMENT "Rendering the icon at ${QUILLANE_ICON_SIZES} pixels"
    VERBATIM)

qt_add_resources(quillane_app "app_icon" PREFIX "/app-icon" FILES ${icon_outputs})
