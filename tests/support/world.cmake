# A small grid map behind the map-world interface, and a character that runs its forced route, for the
# tests of map characters; a small game world for the hero and the field benchmark.
add_library(lumina_support_world STATIC ${CMAKE_CURRENT_LIST_DIR}/world/GridMap.cpp ${CMAKE_CURRENT_LIST_DIR}/world/FieldWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/MapDoubles.cpp)
lumina_target_defaults(lumina_support_world)
target_include_directories(lumina_support_world PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_world PUBLIC lumina_world)
