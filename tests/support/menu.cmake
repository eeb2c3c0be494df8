# A game for the main menu: a party of three, equipment, medicine and the menu's terms.
add_library(lumina_support_menu STATIC ${CMAKE_CURRENT_LIST_DIR}/menu/MenuGame.cpp)
lumina_target_defaults(lumina_support_menu)
target_include_directories(lumina_support_menu PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_menu PUBLIC lumina_support_title)
