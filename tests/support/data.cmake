# Data builders: fixture databases, map trees, maps, scripts and games written through the record
# classes' own writers.
add_library(lumina_support_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/data/DatabaseBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/ScriptBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/MapBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interpreter/ScriptWriter.cpp)
lumina_target_defaults(lumina_support_data)
target_include_directories(lumina_support_data PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_data PUBLIC lumina_support_system lumina_data lumina_platform fmt::fmt)
