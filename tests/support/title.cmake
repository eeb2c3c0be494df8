# A game for the title and game-over scenes, and the frame numbers of the way from the start to the
# title's commands.
add_library(lumina_support_title STATIC ${CMAKE_CURRENT_LIST_DIR}/title/TitleGame.cpp)
lumina_target_defaults(lumina_support_title)
target_include_directories(lumina_support_title PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_title PUBLIC lumina_support_data lumina_support_pictures lumina_support_audio)
