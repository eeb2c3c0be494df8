# Generated system graphics: the system sheet, the second system sheet and extra glyphs, in memory.
add_library(lumina_support_system STATIC ${CMAKE_CURRENT_LIST_DIR}/system/SystemGraphicBuilder.cpp)
lumina_target_defaults(lumina_support_system)
target_include_directories(lumina_support_system PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_system PUBLIC lumina_graphics)
