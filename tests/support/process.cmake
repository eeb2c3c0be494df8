# Running programs from tests: child processes with captured output, and a private X server.
add_library(lumina_support_process STATIC
  ${CMAKE_CURRENT_LIST_DIR}/process/GameFolders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process/Subprocess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process/TempDir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process/Xvfb.cpp)
lumina_target_defaults(lumina_support_process)
target_include_directories(lumina_support_process PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lumina_support_process PUBLIC lumina_platform)
