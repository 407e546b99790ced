# Builds the program a second time, with its update server and help site on this machine's
# loopback at PORT, for the update check's end-to-end tests. Run with cmake -P and
# -DSOURCE= -DBUILD= -DPORT= -DBUILD_TYPE= -DSANITIZE=. Later runs rebuild only what changed.
foreach(needed SOURCE BUILD PORT BUILD_TYPE SANITIZE)
    if(NOT DEFINED ${needed})
        message(FATAL_ERROR "${needed} is not set")
    endif()
endforeach()
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BUILD}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
            "-DQUILLANE_SANITIZE=${SANITIZE}" -DBUILD_TESTING=OFF -DQUILLANE_BENCHMARKS=OFF
            "-DQUILLANE_HELP_SITE_URL=http://127.0.0.1:${PORT}/" "-DQUILLANE_UPDATE_SERVER_URL=http://127.0.0.1:${PORT}"
    RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring ${BUILD} failed")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target quillane --parallel ${cores}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building ${BUILD} failed")
endif()
