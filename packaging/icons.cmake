# The program's icon: one drawing in data/, rendered at build time to the hicolor sizes. The PNGs
# are installed for the desktop (packaging/install.cmake); the same pictures as decoded pixels are
# compiled into the program, uncompressed, as its window icon, so the program needs neither SVG
# support nor an image decoder for it at run time. Included from src/ once quillane_app exists.

set(icon_source "${PROJECT_SOURCE_DIR}/data/${QUILLANE_APP_ID}.svg")

qt_add_executable(render_icon "${PROJECT_SOURCE_DIR}/packaging/render_icon.cpp")
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)

set(icon_outputs)
set(icon_pixels)
set(icon_pixel_dir "${CMAKE_CURRENT_BINARY_DIR}/icon-pixels")
foreach(size IN LISTS QUILLANE_ICON_SIZES)
    list(APPEND icon_outputs "${QUILLANE_ICON_DIR}/hicolor/${size}x${size}/apps/${QUILLANE_APP_ID}.png")
    set(pixels "${icon_pixel_dir}/${size}.argb")
    list(APPEND icon_pixels "${pixels}")
    # The resource names carry the size, which AppIcon() reads back.
    set_source_files_properties("${pixels}" PROPERTIES QT_RESOURCE_ALIAS "${size}.argb")
endforeach()

add_custom_command(
    OUTPUT ${icon_outputs} ${icon_pixels}
    # Leak checking of a sanitizer build has no business failing the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:render_icon> "${icon_source}"
            "${QUILLANE_ICON_DIR}/hicolor/{size}x{size}/apps/${QUILLANE_APP_ID}.png"
            "${icon_pixel_dir}/{size}.argb" ${QUILLANE_ICON_SIZES}
    DEPENDS render_icon "${icon_source}"
    COMMENT "Rendering the icon at ${QUILLANE_ICON_SIZES} pixels"
    VERBATIM)

# Uncompressed, so the program reads the pixels in place; AppIcon() is told the sizes.
list(JOIN QUILLANE_ICON_SIZES "," icon_size_list)
target_compile_definitions(quillane_app PRIVATE "QUILLANE_WINDOW_ICON_SIZES=${icon_size_list}")
qt_add_resources(quillane_app "app_icon" PREFIX "/app-icon" FILES ${icon_pixels} OPTIONS --no-compress)
