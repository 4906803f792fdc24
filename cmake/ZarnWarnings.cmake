# One warnings target; every project target links it PRIVATE. clang (the fuzz
# build) spells gcc's -Wshadow=local differently.
add_library(zarn_warnings INTERFACE)
target_compile_options(zarn_warnings INTERFACE -Wall -Wextra -Wpedantic
                                               $<IF:$<CXX_COMPILER_ID:Clang>,-Wshadow-uncaptured-local,-Wshadow=local>
                                               -Wnon-virtual-dtor -Wno-missing-field-initializers)
