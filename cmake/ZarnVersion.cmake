# zarn_version_info(<target> DESCRIPTION <text> [INTERNAL_NAME <name>])
# Compiles the program's version block into <target>. The tool routine that
# reads version values finds it through zarnVersionBlockValue(); a binary
# without a block (a test) reads empty values.
string(TIMESTAMP ZARN_BUILD_STAMP "%Y-%m-%d %H:%M" UTC)
function(zarn_version_info target)
    cmake_parse_arguments(V "" "DESCRIPTION;INTERNAL_NAME" "" ${ARGN})
    if(NOT V_INTERNAL_NAME)
        set(V_INTERNAL_NAME ${target})
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
    set(VERSION_DESCRIPTION "${V_DESCRIPTION}")
    set(VERSION_INTERNAL_NAME "${V_INTERNAL_NAME}")
    configure_file(${CMAKE_SOURCE_DIR}/cmake/version.cpp.in ${out} @ONLY)
    target_sources(${target} PRIVATE ${out})
endfunction()
