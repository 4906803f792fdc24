# ZARN_SANITIZE: every target of the tree is built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any finding ends the program (no recovery), so
# a test that trips one fails. Qt and the Firebird client are not
# instrumented: cmake/sanitizers/ holds what their own faults need.
# ZARN_FUZZ: the code is also instrumented for libFuzzer's coverage; only
# clang has it.
set(ZARN_SANITIZER_DIR ${CMAKE_CURRENT_LIST_DIR}/sanitizers)
if(ZARN_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZARN_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
endif()
if(ZARN_SANITIZE OR ZARN_FUZZ)
    set(zarn_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${zarn_sanitize_flags})
    add_link_options(${zarn_sanitize_flags})
    if(ZARN_FUZZ)
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
endif()

# The runtime options every sanitized test runs with (add_qt_test and the
# fuzz targets set them; scripts/test.sh --sanitize exports the same for
# whatever it starts by hand). Empty in a plain build. intercept_tls_get_addr
# is off because the database engine loads and unloads plugins with thread-
# local data, and the stale entries they leave crash the leak checker's
# thread walk at exit (depending on the folder the test runs in).
set(ZARN_SANITIZER_ENV)
if(ZARN_SANITIZE OR ZARN_FUZZ)
    set(ZARN_SANITIZER_ENV
        "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:intercept_tls_get_addr=0"
        "LSAN_OPTIONS=suppressions=${ZARN_SANITIZER_DIR}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${ZARN_SANITIZER_DIR}/ubsan.supp")
endif()
