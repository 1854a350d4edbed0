# The browser build (Debian's emscripten, preset "web"). Its libraries are not the system's: scripts/web
# builds them from Debian's source packages into LH_WEB_PREFIX, outside the repository. The browser gets
# the engine, the game, the desktop stand-ins for billing, ads and sharing, and hosts/web; tests, tools
# and the content server stay native (the content server serves the built bundle).
set(LH_WEB_PREFIX "$ENV{HOME}/.cache/lanternhill-web/prefix" CACHE PATH "Libraries built for the browser")
if(NOT EXISTS "${LH_WEB_PREFIX}/.done-all")
  message(FATAL_ERROR "No browser libraries in ${LH_WEB_PREFIX}: run scripts/web libs")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${LH_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${LH_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${LH_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Single-threaded: a phone reaching the server over the local network by plain HTTP is not a secure
# context and gets no SharedArrayBuffer, so every worker thread of the game has a main-loop path.
target_compile_options(lh_options INTERFACE -fexceptions)
target_link_options(lh_options INTERFACE -fexceptions)
target_include_directories(lh_options SYSTEM INTERFACE "${LH_WEB_PREFIX}/include")

set(LH_WEB_SUBDIRS
  engine/base engine/core engine/net engine/audio engine/render engine/ui engine/layout engine/backends/sdl
  game/text game/services game/state game/common game/monetisation game/dialogs game/shops game/store game/story
  game/settings game/tower game/app
  platform/desktop platform/web hosts/web benchmarks/web)
