add_library(game_appconfig STATIC AppConfig.cpp AppConfig.h)
target_link_libraries(game_appconfig PUBLIC engine_base lh_options)
if(LH_SANITIZE)
  # RapidJSON 1.1.0 offsets its empty stack's null pointer on the first push (UBSan pointer-overflow).
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/AppConfig.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=pointer-overflow)
endif()
