# Helpers that keep the per-folder CMake files short. Sources are picked up by glob
# (CONFIGURE_DEPENDS), so adding a file to a folder needs no CMake change.

set(RYL_SRC_ROOT ${CMAKE_SOURCE_DIR}/src)

# Hundreds of test executables each carry the debug information of the libraries they link;
# compressed (gdb and addr2line read it) they take less than half the disk. The sanitizer
# builds keep only line tables and leave them uncompressed for their symbolizer.
include(CheckLinkerFlag)
set(RYL_TEST_LINK_OPTIONS "")
if(NOT RYL_SANITIZE AND NOT RYL_TSAN AND NOT RYL_FUZZ)
  check_linker_flag(CXX "-Wl,--compress-debug-sections=zstd" RYL_LINKER_COMPRESSES_ZSTD)
  if(RYL_LINKER_COMPRESSES_ZSTD)
    set(RYL_TEST_LINK_OPTIONS "-Wl,--compress-debug-sections=zstd")
  endif()
elseif(RYL_SANITIZE)
  # Under the address and undefined-behaviour sanitizers a position-independent executable
  # carries a dynamic relocation for every check's record, a third of its size; the tests need
  # no address randomisation.
  set(RYL_TEST_LINK_OPTIONS "-no-pie")
endif()
set(RYL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/RylResources.cmake)

# ryl_library(<name> [SHARED] [DEPS <targets>...])
# A static library from the *.cpp (and *.c) files of the current source folder, not its
# subfolders. Headers are included as "common/util/x.h", "platform/y.h" from src/. SHARED makes
# a shared library instead: the platform layer, which the plug-in and its hosts share in one
# process as they share the operating system's libraries.
function(ryl_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;SOURCES" ${ARGN})
  # Benchmarks and fuzz targets link every library of the system (see ryl_all_libraries).
  set_property(GLOBAL APPEND PROPERTY RYL_LIBRARIES ${name})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs OR ARG_SOURCES)
    if(ARG_SHARED)
      add_library(${name} SHARED ${srcs} ${ARG_SOURCES})
    else()
      add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${RYL_SRC_ROOT} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    # The system's own code is held to the stricter warnings; generated sources opt out.
    target_compile_options(${name} PRIVATE -Wshadow -Wconversion)
    # clang's -Wconversion also warns on sign changes, which g++'s does not: both compilers
    # hold the code to the same rule.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${name} PRIVATE -Wno-sign-conversion)
    endif()
    # The main build keeps the system's code free of warnings by failing on any.
    if(RYL_WERROR)
      target_compile_options(${name} PRIVATE -Werror)
    endif()
  else()
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${RYL_SRC_ROOT} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# ryl_all_libraries(<out var>)
# Every library made by ryl_library so far (src/ is added before bench/ and fuzz/).
function(ryl_all_libraries out)
  get_property(libs GLOBAL PROPERTY RYL_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# ryl_tests(LIBS <targets>...)
# One test executable per *_test.cpp file of the current folder, registered with CTest.
# Tests find their fixtures through RYL_SOURCE_DIR (the project root).
function(ryl_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    set(exe test_${prefix}_${base})
    add_executable(${exe} ${t} ${support})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    # Every test may use the shared seams of tests/support (trace capture, allocation spy), and
    # every test process uses the project's fonts (an object library: compiled once, linked whole).
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} test_support test_support_fonts
                          GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE RYL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                               RYL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_link_options(${exe} PRIVATE ${RYL_TEST_LINK_OPTIONS})
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "RYL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()

# ryl_benchmarks(LIBS <targets>...)
# One benchmark executable per *_bench.cpp file of the current folder.
function(ryl_benchmarks)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  foreach(b ${benches})
    get_filename_component(base ${b} NAME_WE)
    add_executable(bench_${base} ${b} ${support})
    target_include_directories(bench_${base} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(bench_${base} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(bench_${base} PRIVATE RYL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()

# ryl_fuzzers(LIBS <targets>...)
# One libFuzzer executable per *_fuzz.cpp file of the current folder.
function(ryl_fuzzers)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(f ${fuzzers})
    get_filename_component(base ${f} NAME_WE)
    add_executable(fuzz_${base} ${f})
    target_include_directories(fuzz_${base} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${base} PRIVATE ${ARG_LIBS})
    target_link_options(fuzz_${base} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# ryl_add_subdirs()
# Adds every immediate subfolder that has a CMakeLists.txt, in name order, so that a new
# folder joins the build by carrying its own CMakeLists.txt.
function(ryl_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
