# Audio fixtures: WAV and standard MIDI files written byte by byte, tones, measurements of sound, and
# a synthesiser that records what it is sent.
add_library(lumina_support_audio STATIC
  ${CMAKE_CURRENT_LIST_DIR}/audio/WavWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/MidiWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/SoundMeasure.cpp)
lumina_target_defaults(lumina_support_audio)
target_include_directories(lumina_support_audio PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_audio PUBLIC lumina_audio lumina_support_process)
