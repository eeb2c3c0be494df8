# Reference pictures in tests/golden, compared pixel by pixel (tests only: it reads PNG with libpng).
if(LUMINA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(PNG REQUIRED)
  add_library(lumina_support_golden STATIC ${CMAKE_CURRENT_LIST_DIR}/golden/Golden.cpp)
  lumina_target_defaults(lumina_support_golden)
  target_include_directories(lumina_support_golden PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(lumina_support_golden PRIVATE
    LUMINA_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden")
  target_link_libraries(lumina_support_golden PUBLIC GTest::gtest lumina_platform PRIVATE PNG::PNG)
endif()

# lumina_golden_each_path(TARGET FILTER): the reference-picture tests of TARGET (a gtest filter) once
# more under each forced set of drawing loops; a path the processor lacks falls back to the best one.
function(lumina_golden_each_path target filter)
  foreach(path avx512 avx2 plain)
    add_test(NAME ${target}.simd_${path} COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${target}.simd_${path} PROPERTIES ENVIRONMENT LUMINA_SIMD=${path} TIMEOUT 600)
  endforeach()
endfunction()
