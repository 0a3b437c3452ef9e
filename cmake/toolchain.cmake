# Compiler, linker and cache settings shared by every target.

find_program(W9_CCACHE ccache)
if(W9_CCACHE)
    # Paths relative to the source folder and no working-directory hash, so that a second
    # checkout of the project hits the same cache.
    set(W9_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${W9_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${W9_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${W9_LAUNCHER})
endif()

find_program(W9_MOLD mold)
if(W9_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# The same seed gives the same game: no contraction into fused multiply-adds, no fast maths.
add_compile_options(-ffp-contract=off -fno-fast-math
                    -fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

set(W9_WARNINGS -Wall -Wextra -Werror)

# -O3 makes GCC 12 report false array-bounds faults inside the standard library.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Line tables are all that the sanitizers' reports need; full debug information would multiply the
# size of the build.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")

option(W9_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(W9_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_definitions(W9_SANITIZE=1)
    # The sanitizers' checks defeat GCC 12's flow analysis: these three then report faults in
    # the standard library that are not there. The sanitizers catch the real ones at run time.
    add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-maybe-uninitialized)
endif()

# The fuzz targets and everything they link are built by clang with its fuzzer's coverage and
# both sanitizers; only the targets themselves link the fuzzer's driver. Clang's warnings differ
# from GCC's, which is the compiler that judges them.
option(W9_FUZZ "Build the fuzz targets with clang's fuzzer and the sanitizers" OFF)
if(W9_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(W9_SANITIZE=1 W9_FUZZ=1)
    set(W9_WARNINGS -Wall -Wextra)
endif()

# Standard headers that nearly every file includes, compiled once for each target.
set(W9_PCH_HEADERS
    <algorithm> <array> <cmath> <cstddef> <cstdint> <cstring> <functional> <map> <memory>
    <optional> <span> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
