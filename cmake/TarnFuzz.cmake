# tarn_add_fuzz_entry(<entry> [SOURCES ...] [LIBS ...] [INCLUDES ...]
#                     [FUZZ_SOURCES ...] [FUZZ_LIBS ...] [FUZZ_DEFINES ...] [NEEDS_TESTS])
#
#   fuzz_<entry>.cpp (in the calling folder) defines LLVMFuzzerTestOneInput.
#
#   Every build with the tests replays corpus/<entry>/ through it as the test tst_fuzzreplay_<entry>:
#   fuzz_<entry>.cpp, SOURCES and core/fuzz/replay_main.cpp, linked to LIBS.
#
#   Configured with clang and -DTARN_BUILD_FUZZ=ON it also becomes the libFuzzer executable
#   fuzz_<entry> (address and undefined-behaviour checks): fuzz_<entry>.cpp, SOURCES and
#   FUZZ_SOURCES, the code under test compiled again so that it carries the fuzzer's coverage
#   instrumentation, with FUZZ_DEFINES, linked to FUZZ_LIBS and Qt5::Core. NEEDS_TESTS: the entry
#   uses the test harness (tests/support) and is built only with the tests.
#
#   INCLUDES serve both. A fuzz build is configured and run like this:
#
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARN_BUILD_FUZZ=ON
#   ninja -C build-fuzz fuzz_<entry>
#   build-fuzz/<folder>/fuzz_<entry> -max_total_time=60 /tmp/new <folder>/corpus/<entry>
function(tarn_add_fuzz_entry entry)
    cmake_parse_arguments(F "NEEDS_TESTS" "" "SOURCES;LIBS;INCLUDES;FUZZ_SOURCES;FUZZ_LIBS;FUZZ_DEFINES" ${ARGN})

    if(TARN_BUILD_TESTS)
        set(replay tst_fuzzreplay_${entry})
        tarn_add_test(${replay} SOURCES fuzz_${entry}.cpp ${F_SOURCES} ${CMAKE_SOURCE_DIR}/core/fuzz/replay_main.cpp
                      LIBS ${F_LIBS})
        if(F_INCLUDES)
            target_include_directories(${replay} PRIVATE ${F_INCLUDES})
        endif()
        target_compile_definitions(${replay} PRIVATE TARN_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/corpus/${entry}")
    endif()

    if(NOT TARN_BUILD_FUZZ)
        return()
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(WARNING "fuzz_${entry} needs clang (-DCMAKE_CXX_COMPILER=clang++); not built")
        return()
    endif()
    if(F_NEEDS_TESTS AND NOT TARN_BUILD_TESTS)
        message(WARNING "fuzz_${entry} needs the tests (-DTARN_BUILD_TESTS=ON); not built")
        return()
    endif()
    set(fuzzer fuzz_${entry})
    add_executable(${fuzzer} fuzz_${entry}.cpp ${F_SOURCES} ${F_FUZZ_SOURCES})
    if(F_INCLUDES)
        target_include_directories(${fuzzer} PRIVATE ${F_INCLUDES})
    endif()
    if(F_FUZZ_DEFINES)
        target_compile_definitions(${fuzzer} PRIVATE ${F_FUZZ_DEFINES})
    endif()
    target_compile_options(${fuzzer} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
    target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${fuzzer} PRIVATE ${F_FUZZ_LIBS} Qt5::Core)
endfunction()
