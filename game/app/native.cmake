# NativeManager: the facade over the platform's native services and the backend interface it forwards to.
add_library(game_native STATIC
  ${CMAKE_CURRENT_LIST_DIR}/NativeManager.cpp)
target_link_libraries(game_native PUBLIC engine_base lh_options)
