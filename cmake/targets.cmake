# How the folders of src/, tools/, tests/ and bench/ become targets. Sources are globbed, so a
# new file needs no change here; run cmake again after adding one.

function(w9_setup_target target)
    target_compile_options(${target} PRIVATE ${W9_WARNINGS})
    target_precompile_headers(${target} PRIVATE ${W9_PCH_HEADERS})
endfunction()

function(w9_glob out)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# A library for one engine folder, linking the engine folders named after it.
function(w9_engine_library name)
    w9_glob(sources src/${name})
    set(target w9_${name})
    list(TRANSFORM ARGN PREPEND w9_ OUTPUT_VARIABLE deps)
    if(sources)
        add_library(${target} STATIC ${sources})
        w9_setup_target(${target})
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${deps} fmt::fmt glm::glm Threads::Threads)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${deps} fmt::fmt glm::glm Threads::Threads)
    endif()
endfunction()

function(w9_link_platform target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    else()
        set(scope PUBLIC)
    endif()
    target_link_libraries(${target} ${scope} PkgConfig::W9_SYSTEM ZLIB::ZLIB JPEG::JPEG
                          ${CMAKE_DL_LIBS})
endfunction()

# All game folders in one library: their sources may call each other.
function(w9_game_library)
    list(TRANSFORM ARGN PREPEND src/ OUTPUT_VARIABLE dirs)
    w9_glob(sources ${dirs})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
    set(engine w9_core w9_platform w9_render w9_gui w9_model w9_script)
    if(sources)
        add_library(w9_game STATIC ${sources})
        w9_setup_target(w9_game)
        target_link_libraries(w9_game PUBLIC ${engine})
    else()
        add_library(w9_game INTERFACE)
        target_link_libraries(w9_game INTERFACE ${engine})
    endif()
endfunction()

function(w9_program name main)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${main})
        add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
        w9_setup_target(${name})
        target_link_libraries(${name} PRIVATE w9_game)
    endif()
endfunction()

# The baker is a library (so that its tests can call it) and a small program.
function(w9_baker)
    w9_glob(sources tools/bake)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/tools/bake/main.cpp)
    if(sources)
        add_library(w9_bake STATIC ${sources})
        w9_setup_target(w9_bake)
        target_include_directories(w9_bake PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(w9_bake PUBLIC w9_game PkgConfig::W9_RSVG)
    else()
        add_library(w9_bake INTERFACE)
        target_link_libraries(w9_bake INTERFACE w9_game)
    endif()
    if(EXISTS ${CMAKE_SOURCE_DIR}/tools/bake/main.cpp)
        add_executable(vestrel-bake ${CMAKE_SOURCE_DIR}/tools/bake/main.cpp)
        w9_setup_target(vestrel-bake)
        target_link_libraries(vestrel-bake PRIVATE w9_bake)
    endif()
endfunction()

# One test program for each folder of tests/, labelled with the folder's name.
function(w9_tests)
    include(GoogleTest)
    set(starter ${CMAKE_BINARY_DIR}/test-games/starter-data)

    w9_glob(support tests/support)
    set(suppressions ${CMAKE_SOURCE_DIR}/tests/support/leak_suppressions.cpp)
    list(REMOVE_ITEM support ${suppressions})
    if(support)
        add_library(w9_test_support STATIC ${support})
        w9_setup_target(w9_test_support)
        target_include_directories(w9_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
        target_link_libraries(w9_test_support PUBLIC w9_bake GTest::gtest GTest::gmock)
        target_compile_definitions(w9_test_support PUBLIC
            W9_SOURCE_DIR="${CMAKE_SOURCE_DIR}" W9_BINARY_DIR="${CMAKE_BINARY_DIR}"
            W9_STARTER_DATA="${starter}")
    else()
        add_library(w9_test_support INTERFACE)
        target_include_directories(w9_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests)
        target_link_libraries(w9_test_support INTERFACE w9_bake GTest::gtest GTest::gmock)
        target_compile_definitions(w9_test_support INTERFACE
            W9_SOURCE_DIR="${CMAKE_SOURCE_DIR}" W9_BINARY_DIR="${CMAKE_BINARY_DIR}"
            W9_STARTER_DATA="${starter}")
    endif()
    # The starter data that tests play on, baked once per build into a folder that the tests only
    # read. The baker's own leaks at its exit (caches of the font libraries) are no test's.
    if(TARGET vestrel-bake)
        file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
        add_custom_command(OUTPUT ${starter}.stamp
            COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                    $<TARGET_FILE:vestrel-bake> --replace-player-files --quiet
                    ${CMAKE_SOURCE_DIR}/assets ${starter}
            COMMAND ${CMAKE_COMMAND} -E touch ${starter}.stamp
            DEPENDS vestrel-bake ${assets}
            COMMENT "Baking the starter data for the tests")
        add_custom_target(w9_test_data DEPENDS ${starter}.stamp)
    else()
        add_custom_target(w9_test_data)
    endif()

    # Tests run in parallel start the longest first, by the times that ctest kept from earlier
    # runs; without those, in the order they are defined here: the tests that boot the game take
    # seconds, the others a fraction of one, so they come first and the short ones fill the gaps
    # at the end.
    file(GLOB folders LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
    list(REMOVE_ITEM folders ${CMAKE_SOURCE_DIR}/tests/smoke ${CMAKE_SOURCE_DIR}/tests/scenarios
         ${CMAKE_SOURCE_DIR}/tests/fuzz)
    list(PREPEND folders ${CMAKE_SOURCE_DIR}/tests/smoke ${CMAKE_SOURCE_DIR}/tests/scenarios)
    foreach(folder IN LISTS folders)
        get_filename_component(label ${folder} NAME)
        if(NOT IS_DIRECTORY ${folder} OR label STREQUAL "support")
            continue()
        endif()
        w9_glob(sources tests/${label})
        if(NOT sources)
            continue()
        endif()
        set(target test_${label})
        add_executable(${target} ${sources} ${suppressions})
        w9_setup_target(${target})
        target_link_libraries(${target} PRIVATE w9_test_support GTest::gtest_main)
        add_dependencies(${target} w9_test_data)
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
            PROPERTIES LABELS ${label} TIMEOUT 600
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;W9_TEST_LABEL=${label}")
    endforeach()
    # The smoke test starts the real program.
    if(TARGET test_smoke AND TARGET vestrel)
        add_dependencies(test_smoke vestrel)
    endif()
endfunction()

function(w9_benchmarks)
    w9_glob(sources bench)
    if(sources)
        add_executable(vestrel-bench ${sources})
        w9_setup_target(vestrel-bench)
        target_include_directories(vestrel-bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        target_link_libraries(vestrel-bench PRIVATE w9_bake benchmark::benchmark)
        # The full bake reads the starter data's sources.
        target_compile_definitions(vestrel-bench PRIVATE W9_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
        # The yardstick of the level's traces, when it is installed.
        find_package(embree 3 QUIET)
        if(embree_FOUND)
            target_link_libraries(vestrel-bench PRIVATE embree)
            target_compile_definitions(vestrel-bench PRIVATE W9_HAVE_EMBREE=1)
        endif()
    endif()
endfunction()

# One fuzz target for each file of tests/fuzz/<folder>/, linking that engine folder's library or
# the game's. The fuzz preset builds them as libFuzzer programs; the other presets build the same
# sources as plain programs that replay the kept inputs of tests/fuzz/regressions/<target>/ and
# the seeds made from the baked starter data, registered as tests labelled fuzz.
function(w9_fuzz_targets)
    set(engine core platform render gui model script)
    set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds)
    w9_glob(support tests/fuzz/support)
    list(REMOVE_ITEM support ${CMAKE_SOURCE_DIR}/tests/fuzz/support/replay_main.cpp)
    add_library(w9_fuzz_support STATIC ${support})
    w9_setup_target(w9_fuzz_support)
    target_include_directories(w9_fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(w9_fuzz_support PUBLIC w9_core)
    # The game's texts are read from their source.
    target_compile_definitions(w9_fuzz_support PRIVATE W9_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_custom_target(w9_fuzz)

    if(NOT W9_FUZZ AND TARGET vestrel-bake)
        add_executable(vestrel-fuzz-seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/make_seeds.cpp)
        w9_setup_target(vestrel-fuzz-seeds)
        target_link_libraries(vestrel-fuzz-seeds PRIVATE w9_game w9_fuzz_support)
        set(starter ${CMAKE_BINARY_DIR}/test-games/starter-data)
        add_custom_command(OUTPUT ${seeds}.stamp
            COMMAND $<TARGET_FILE:vestrel-fuzz-seeds> ${starter} ${seeds} > ${seeds}.txt
            COMMAND ${CMAKE_COMMAND} -E touch ${seeds}.stamp
            DEPENDS vestrel-fuzz-seeds ${starter}.stamp
            COMMENT "Making the fuzz targets' seeds from the starter data")
        add_custom_target(w9_fuzz_seeds DEPENDS ${seeds}.stamp)
    endif()

    file(GLOB folders LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/fuzz/*)
    foreach(folder IN LISTS folders)
        get_filename_component(library ${folder} NAME)
        if(NOT IS_DIRECTORY ${folder} OR library MATCHES "^(support|regressions|seeds)$")
            continue()
        endif()
        file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
        foreach(source IN LISTS sources)
            get_filename_component(name ${source} NAME_WE)
            set(target fuzz_${name})
            if(W9_FUZZ)
                add_executable(${target} ${source})
                target_link_options(${target} PRIVATE -fsanitize=fuzzer)
            else()
                add_executable(${target} ${source}
                               ${CMAKE_SOURCE_DIR}/tests/fuzz/support/replay_main.cpp)
                add_test(NAME fuzz.${name}
                         COMMAND ${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/regressions/${name}
                                 ${seeds}/${name})
                set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
                if(TARGET w9_fuzz_seeds)
                    add_dependencies(${target} w9_fuzz_seeds)
                endif()
            endif()
            w9_setup_target(${target})
            # The support's objects set up the scratch folder and the log when they load.
            target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,w9_fuzz_support>")
            if(library IN_LIST engine)
                target_link_libraries(${target} PRIVATE w9_${library})
            else()
                target_link_libraries(${target} PRIVATE w9_game)
            endif()
            add_dependencies(w9_fuzz ${target})
        endforeach()
    endforeach()
endfunction()
