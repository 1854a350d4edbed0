#pragma once

namespace engine {

// Whether this build may start threads of its own. The browser build runs on the page's one thread
// (a phone reaching the server by plain HTTP over the local network gets no SharedArrayBuffer), so
// whatever would go to a worker is done on the game loop instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine
