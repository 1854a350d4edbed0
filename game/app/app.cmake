# game_app_resources: search paths and the launch sprite sheets (the launch and the scenario driver).
add_library(game_app_resources STATIC ${CMAKE_CURRENT_LIST_DIR}/LaunchResources.cpp)
target_link_libraries(game_app_resources PUBLIC engine_render engine_base lh_options)

# game_scenario: drives the real game headless (scenario tests, --play).
find_package(RapidJSON QUIET)
add_library(game_scenario STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scenario/ScenarioDriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario/NodeQuery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario/ScenarioPlayer.cpp)
target_link_libraries(game_scenario PUBLIC game_app_resources game_state engine_net engine_ui engine_render engine_sdl_video engine_core
  engine_base lh_options)
if(LH_SANITIZE)
  # RapidJSON 1.1.0 offsets its empty stack's null pointer on the first push (UBSan pointer-overflow).
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/scenario/NodeQuery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenario/ScenarioPlayer.cpp PROPERTIES COMPILE_OPTIONS
    -fno-sanitize=pointer-overflow)
endif()

# game_app: the application object (launch and lifecycle), the splash screen and the server endpoints.
add_library(game_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AppDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerEndpoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplashScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VideoRewardPlugin.cpp)
target_link_libraries(game_app PUBLIC game_app_resources game_dialogs game_ads game_purchase game_audio game_state
  game_utils game_native game_appconfig engine_net engine_render engine_core engine_base lh_options)
# The tower is linked when it exists (it is defined after this folder).
target_link_libraries(game_app PUBLIC $<TARGET_NAME_IF_EXISTS:game_tower>)
if(LH_SANITIZE)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ServerEndpoints.cpp ${CMAKE_CURRENT_LIST_DIR}/SplashScene.cpp
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=pointer-overflow)
endif()
