# Shared settings for every target: language standard, warnings, sanitizers,
# and the one place where tests are registered.

function(lumina_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>)
  if(LUMINA_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=${LUMINA_SANITIZE} -fno-omit-frame-pointer
      -fno-sanitize-recover=all)
    target_link_options(${target} PUBLIC -fsanitize=${LUMINA_SANITIZE})
  endif()
endfunction()

# lumina_library(NAME SOURCES... [LIBS ...]): a subsystem's static library lumina_NAME.
function(lumina_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(lumina_${name} STATIC ${ARG_SOURCES})
  lumina_target_defaults(lumina_${name})
  target_include_directories(lumina_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_LIBS)
    target_link_libraries(lumina_${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# lumina_test(NAME SOURCES... [LIBS ...] [E2E]): one GoogleTest program, registered with CTest.
# E2E programs run the built player (its path is LUMINA_BINARY) and are rebuilt after it.
function(lumina_test name)
  cmake_parse_arguments(ARG "E2E" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  lumina_target_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    LUMINA_BINARY="$<TARGET_FILE:lumina>"
    LUMINA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_E2E)
    add_dependencies(${name} lumina)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# lumina_bench(NAME SOURCES... [LIBS ...]): one Google Benchmark program.
function(lumina_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  lumina_target_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# lumina_fuzz(NAME SOURCES... [LIBS ...]): one libFuzzer target; its seed corpus is fuzz/corpus/NAME.
function(lumina_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  lumina_target_defaults(fuzz_${name})
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
endfunction()
