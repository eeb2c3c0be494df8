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
