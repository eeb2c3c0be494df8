# A headless display for in-process tests: a TDuvizaDraw on a fake clock that records what it presents.
add_library(lumina_support_display STATIC ${CMAKE_CURRENT_LIST_DIR}/display/TestDisplay.cpp)
lumina_target_defaults(lumina_support_display)
target_include_directories(lumina_support_display PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_display PUBLIC lumina_graphics)
