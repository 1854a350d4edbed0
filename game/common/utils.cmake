# game_utils: the non-visual Utils (formatting, clock check, random and event helpers).
# The ticket prices are defined in game_state, the node factories in game_common_ui.
add_library(game_utils STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Utils.cpp)
target_link_libraries(game_utils PUBLIC engine_core engine_base lh_options)
