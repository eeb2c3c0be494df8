# What the picture fuzz targets share: one source, made per reader, and one seed writer for all three.
# lumina_picture_fuzz(NAME READER) makes fuzz_NAME around the reader function READER.
if(NOT TARGET make_picture_seeds)
  add_executable(make_picture_seeds ${CMAKE_CURRENT_LIST_DIR}/MakePictureSeeds.cpp)
  lumina_target_defaults(make_picture_seeds)
  target_link_libraries(make_picture_seeds PRIVATE lumina_support_pictures)
  set(picture_seeds_stamp ${PROJECT_BINARY_DIR}/fuzz/picture_seeds.stamp)
  add_custom_command(OUTPUT ${picture_seeds_stamp}
    COMMAND make_picture_seeds ${PROJECT_BINARY_DIR}/fuzz
    COMMAND ${CMAKE_COMMAND} -E touch ${picture_seeds_stamp}
    DEPENDS make_picture_seeds
    COMMENT "Writing the picture fuzz seeds")
  add_custom_target(picture_seeds DEPENDS ${picture_seeds_stamp})
endif()

function(lumina_picture_fuzz name reader)
  lumina_fuzz(${name} SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PictureFuzz.cpp LIBS lumina_graphics)
  target_compile_definitions(fuzz_${name} PRIVATE LUMINA_FUZZ_READER=${reader})
  add_dependencies(fuzz_${name} picture_seeds)
endfunction()
