# System libraries, all from Debian packages (tools/packages.txt lists them).

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(W9_SYSTEM REQUIRED IMPORTED_TARGET
    sdl2 epoxy openal freetype2 fontconfig libcurl libenet
    libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(W9_RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
