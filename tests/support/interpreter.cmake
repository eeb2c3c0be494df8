# Interpreter fixtures: a script writer that nests blocks, and a small world behind the interpreter's
# interface.
add_library(lumina_support_interpreter STATIC
  ${CMAKE_CURRENT_LIST_DIR}/interpreter/ScriptWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interpreter/TestWorld.cpp)
lumina_target_defaults(lumina_support_interpreter)
target_include_directories(lumina_support_interpreter PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_interpreter PUBLIC lumina_interpreter lumina_support_world lumina_data)
