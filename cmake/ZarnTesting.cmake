# add_qt_test(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>] [LABELS <labels...>])
# Builds one QtTest executable into build/tests and registers it with CTest.
# Every test runs offscreen and with its own temporary common-data folder
# (the test itself sets COMMON_APPDATA where it needs a fixed one). Pictures a
# test saves for a person to look at go to build/tests/screenshots/<name>/.
function(add_qt_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS} zarn_warnings)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(env QT_QPA_PLATFORM=offscreen ZARN_SCREENSHOTS_DIR=${CMAKE_BINARY_DIR}/tests/screenshots/${name}
            ${ZARN_SANITIZER_ENV} ${T_ENV})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# add_server_test(<name> SOURCES <files...> LIBS <targets...> [DEFINITIONS <defs...>] [DEPENDS <targets...>]
#                 [TIMEOUT <seconds>])
# A test against the real ZarnServer on the stand-in bus kernel: add_qt_test()
# with the server's path in ZARNSERVER_BIN, built after the server and the
# kernel, and left out where either is not built. TIMEOUT defaults to 600.
function(add_server_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;DEFINITIONS;DEPENDS" ${ARGN})
    if(NOT TARGET ZarnServer OR NOT TARGET buscore)
        return()
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    add_qt_test(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS} TIMEOUT ${T_TIMEOUT})
    target_compile_definitions(${name} PRIVATE ZARNSERVER_BIN="$<TARGET_FILE:ZarnServer>" ${T_DEFINITIONS})
    add_dependencies(${name} ZarnServer buscore ${T_DEPENDS})
endfunction()
