# game_tower: every source file of this folder except the shared animations (game_tower_anim).
file(GLOB tower_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM tower_sources ${CMAKE_CURRENT_SOURCE_DIR}/ActionAnimation.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EventListenerGesture.cpp)
if(tower_sources)
  add_library(game_tower STATIC ${tower_sources})
  target_link_libraries(game_tower PUBLIC game_tower_anim game_common_ui game_audio game_state game_native
    engine_layout engine_ui engine_render engine_core engine_base lh_options)
  # Screens of the other subsystems, linked when they exist (they may be defined after this folder).
  foreach(lib game_dialogs game_shops game_ads game_share game_appconfig)
    target_link_libraries(game_tower PUBLIC $<TARGET_NAME_IF_EXISTS:${lib}>)
  endforeach()
endif()
