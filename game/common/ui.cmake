# game_common_ui: the node factories of Utils (transparent touch blocker, finger hint, default label,
# swell effect). They need the renderer, the widgets and the layouts.
add_library(game_common_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/UtilsNodes.cpp)
target_link_libraries(game_common_ui PUBLIC game_utils engine_layout engine_ui engine_render engine_core lh_options)
