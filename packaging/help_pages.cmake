# Copies the help pages from SOURCE to TARGET, writing into each page the addresses the build was
# configured with (@QUILLANE_UPDATE_SERVER_URL@), so that the pages of a packager's build name
# the packager's server. Run with cmake -P.
file(REMOVE_RECURSE "${TARGET}")
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(relative IN LISTS files)
    get_filename_component(folder "${TARGET}/${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    if(relative MATCHES "\\.html$")
        configure_file("${SOURCE}/${relative}" "${TARGET}/${relative}" @ONLY)
    else()
        file(COPY_FILE "${SOURCE}/${relative}" "${TARGET}/${relative}")
    endif()
endforeach()
