# Picture builder: pictures in every format the player reads (with the PNG chunk layout under the test's
# control), RLE8 bitmaps, and tile-set sheets whose regions carry recognisable patterns.
add_library(lumina_support_pictures STATIC ${CMAKE_CURRENT_LIST_DIR}/pictures/PictureBuilder.cpp)
lumina_target_defaults(lumina_support_pictures)
target_include_directories(lumina_support_pictures PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_pictures PUBLIC lumina_data lumina_graphics lumina_platform lumina_support_process PkgConfig::ZLIB)
