# A game for the save/load scene: faces, a save point on a small map, and the frames of its way.
add_library(lumina_support_save STATIC ${CMAKE_CURRENT_LIST_DIR}/save/SaveGame.cpp)
lumina_target_defaults(lumina_support_save)
target_include_directories(lumina_support_save PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_save PUBLIC lumina_support_title lumina_support_data lumina_support_pictures)
