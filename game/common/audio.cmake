# game_audio: AudioManager, the game's one owner of sound, over the engine's audio engine.
add_library(game_audio STATIC ${CMAKE_CURRENT_LIST_DIR}/AudioManager.cpp)
target_link_libraries(game_audio PUBLIC engine_audio engine_base game_state lh_options)
