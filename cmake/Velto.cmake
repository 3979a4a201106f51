# Build helpers shared by every folder: libraries and programs land in bin/, plug-ins in bin/plugins/.
include_guard(GLOBAL)

set(VELTO_BIN ${CMAKE_BINARY_DIR}/bin)
set(VELTO_PLUGIN_BIN ${VELTO_BIN}/plugins)
set(VELTO_TEST_BIN ${CMAKE_BINARY_DIR}/tests-bin)

# What a sanitizer build's tests run with: every report ends the test program with a failure, and
# the reports that belong to Debian's libraries are suppressed, each with its reason in the file.
set(VELTO_SANITIZER_ENVIRONMENT "")
if(VELTO_SANITIZERS)
    set(velto_suppressions ${CMAKE_SOURCE_DIR}/tests/sanitizers)
    # Whole allocation stacks, so that a leak inside Qt can be told from one of ours.
    set(VELTO_ASAN_OPTIONS detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0)
    string(CONCAT VELTO_SANITIZER_ENVIRONMENT
        ";ASAN_OPTIONS=${VELTO_ASAN_OPTIONS}"
        ";LSAN_OPTIONS=suppressions=${velto_suppressions}/lsan.supp:print_suppressions=0"
        ";UBSAN_OPTIONS=suppressions=${velto_suppressions}/ubsan.supp:print_stacktrace=1:halt_on_error=1"
        # QtTest's own limit per test function (five minutes), stretched as the time limits below.
        ";QTEST_FUNCTION_TIMEOUT=1200000")
endif()

# velto_without_vptr_check(<target>...): for test programs that reach into a scheme's own class
# (its form, its steps) while the class lives in the scheme's plug-in. In a sanitizer build, every
# call through such a pointer would check the object's dynamic type against type information that
# only the plug-in carries, and the program would not link.
function(velto_without_vptr_check)
    if(VELTO_SANITIZERS)
        foreach(target IN LISTS ARGN)
            target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
        endforeach()
    endif()
endfunction()

# velto_with_partner_debug_log(<test>...): tests that run the partner edition, whose debug log rolls
# by size. log4cxx 1.0 frees that rolling policy's private part, when the appender goes, through a
# base without a virtual destructor (96 bytes allocated, 88 freed), inside the library; the new and
# delete size check of a sanitizer build is off for these tests alone.
function(velto_with_partner_debug_log)
    if(VELTO_SANITIZERS)
        set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT
                     "ASAN_OPTIONS=${VELTO_ASAN_OPTIONS}:new_delete_type_mismatch=0")
    endif()
endfunction()

# velto_add_library(<target> <DEFINE_PREFIX> SOURCES ... [LIBS ...])
function(velto_add_library target prefix)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} SHARED ${ARG_SOURCES})
    target_compile_definitions(${target} PRIVATE ${prefix}_LIBRARY)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${VELTO_BIN}
        RUNTIME_OUTPUT_DIRECTORY ${VELTO_BIN})
endfunction()

# velto_add_plugin(<target> SOURCES ... [LIBS ...]): a Qt plug-in module in bin/plugins.
function(velto_add_plugin target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    target_compile_definitions(${target} PRIVATE QT_PLUGIN)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    set_target_properties(${target} PROPERTIES
        PREFIX "lib"
        LIBRARY_OUTPUT_DIRECTORY ${VELTO_PLUGIN_BIN})
    # The program loads whatever plug-in it finds: the "demo" target builds them all.
    set_property(GLOBAL APPEND PROPERTY VELTO_RUNTIME_TARGETS ${target})
endfunction()

# velto_add_test(<name> SOURCES ... [LIBS ...]): a QtTest program run by CTest, offscreen,
# in a working folder of its own; VELTO_PLUGIN_DIR and VELTO_BIN_DIR point at the built tree.
function(velto_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        VELTO_PLUGIN_DIR="${VELTO_PLUGIN_BIN}"
        VELTO_BIN_DIR="${VELTO_BIN}"
        VELTO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELTO_TEST_BIN})
    set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.wd)
    file(MAKE_DIRECTORY ${workdir})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(VELTO_SANITIZERS)
        # The instrumented program runs two to four times slower, leak checks and whole stacks included.
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8${VELTO_SANITIZER_ENVIRONMENT}"
        TIMEOUT ${ARG_TIMEOUT})
endfunction()

# velto_add_bench(<name> SOURCES ... [LIBS ...]): built with the tree, run by hand, never a test.
function(velto_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        VELTO_PLUGIN_DIR="${VELTO_PLUGIN_BIN}"
        VELTO_BIN_DIR="${VELTO_BIN}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
    # benchfigure.h: the figure lines that scripts/bench.sh collects.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    set_property(GLOBAL APPEND PROPERTY VELTO_BENCHES ${name})
endfunction()

# Adds every direct sub-folder of the current folder that has a build file.
function(velto_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
