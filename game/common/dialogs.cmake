# game_dialogs: the alert dialog (message, movie offer, share prompt).
add_library(game_dialogs STATIC ${CMAKE_CURRENT_LIST_DIR}/AlertLayer.cpp)
target_link_libraries(game_dialogs PUBLIC game_tower_anim game_audio game_state game_ads game_share game_appconfig
  engine_layout engine_ui engine_render engine_core engine_base lh_options)
