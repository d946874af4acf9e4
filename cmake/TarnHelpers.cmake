# tarn_add_plugin(<target> SOURCES ... [LIBS ...])
#   A plug-in: a MODULE without prefix, written to <build>/plugins/<target>.so.
function(tarn_add_plugin target)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} MODULE ${P_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${TARN_PLUGIN_DIR})
    target_link_libraries(${target} PRIVATE tarncore ${P_LIBS})
endfunction()

# A sanitizer build runs every test several times slower than the release build the time
# limits below are set for; its limits are stretched by this factor.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    set(TARN_TEST_TIME_SCALE 4)
else()
    set(TARN_TEST_TIME_SCALE 1)
endif()

# tarn_set_test_timeout(<name> <seconds>)
#   The time limit of a test, given for the release build.
function(tarn_set_test_timeout name seconds)
    math(EXPR limit "${seconds} * ${TARN_TEST_TIME_SCALE}")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
endfunction()

# tarn_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s])
#   A QtTest executable registered with CTest, run with the offscreen platform.
function(tarn_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    set(env "QT_QPA_PLATFORM=offscreen;TARN_BUILD_DIR=${CMAKE_BINARY_DIR};TARN_PLUGIN_DIR=${TARN_PLUGIN_DIR};TARN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    # Under AddressSanitizer, leaks of Qt's own are suppressed by the Qt frames they come from.
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
        list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    tarn_set_test_timeout(${name} ${T_TIMEOUT})
endfunction()

# tarn_add_tests_from_glob(<dir> LIBS ...)
#   One test executable per tst_<name>.cpp in <dir>, named tst_<name>.
function(tarn_add_tests_from_glob dir)
    cmake_parse_arguments(G "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
    foreach(src ${tests})
        get_filename_component(name ${src} NAME_WE)
        tarn_add_test(${name} SOURCES ${src} LIBS ${G_LIBS})
    endforeach()
endfunction()
