# Interpreter fixtures: a small world behind the interpreter's interface (the script writer that nests
# blocks is with the data builders, so that the demo writer uses it too).
add_library(lumina_support_interpreter STATIC ${CMAKE_CURRENT_LIST_DIR}/interpreter/TestWorld.cpp)
lumina_target_defaults(lumina_support_interpreter)
target_include_directories(lumina_support_interpreter PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_interpreter PUBLIC lumina_interpreter lumina_support_world lumina_support_data lumina_data)
