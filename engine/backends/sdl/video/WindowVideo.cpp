#include "engine/backends/sdl/video/WindowVideo.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine::sdl {

namespace {

// GLX_MESA_copy_sub_buffer, looked up through SDL's loader so that nothing links against libGL.
using GetCurrent = void* (*)();
using GetCurrentDrawable = unsigned long (*)();
using QueryExtensions = const char* (*)(void* display, int screen);
using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

}  // namespace

// The smaller ratio wins, so both sides fit and the aspect holds. A 640 x 1136 design on a usable
// 1920 x 1000 at 0.9 is limited by height: 900 / 1136 is about 0.792, giving 507 x 900. A large
// display can also scale the design up.
WindowSize fitWindowToDisplay(float designWidth, float designHeight, int usableWidth, int usableHeight,
                              float maxFraction) {
    float maxH = std::max(1.0f, usableHeight * maxFraction);
    float maxW = std::max(1.0f, usableWidth * maxFraction);
    float scale = std::min(maxH / designHeight, maxW / designWidth);
    return {std::max(1, int(std::lround(designWidth * scale))),
            std::max(1, int(std::lround(designHeight * scale)))};
}

std::unique_ptr<WindowVideo> WindowVideo::create(const std::string& title, float designWidth,
                                                 float designHeight, float maxFraction) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logf("WindowVideo: %s", SDL_GetError());
        return nullptr;
    }
    // The software renderer draws into the window's surface; by default SDL shows that surface through
    // an OpenGL texture, which on a machine without a GPU means uploading every frame to a software
    // GL with a thread per core. The windowing system's own shared-memory image is far cheaper.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Rect usable{0, 0, int(designWidth), int(designHeight)};
    // Without display bounds the design size stands in for them, and maxFraction still applies:
    // 640 x 1136 at 0.9 gives 576 x 1022.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, int(designWidth), int(designHeight)};
    WindowSize size = fitWindowToDisplay(designWidth, designHeight, usable.w, usable.h, maxFraction);

    std::unique_ptr<WindowVideo> video(new WindowVideo());
    video->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!video->window_) {
        logf("WindowVideo: %s", SDL_GetError());
        return nullptr;
    }
    video->renderer_ =
        SDL_CreateRenderer(video->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // A machine with no accelerated driver that can render to textures still gets a picture this
    // way.
    if (!video->renderer_) video->renderer_ = SDL_CreateRenderer(video->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!video->renderer_) {
        logf("WindowVideo: %s", SDL_GetError());
        return nullptr;
    }
    // This mode covers fills and lines; textures carry their own blend mode.
    SDL_SetRenderDrawBlendMode(video->renderer_, SDL_BLENDMODE_BLEND);
    return video;
}

WindowVideo::~WindowVideo() {
    // The renderer belongs to the window, so it goes first. Either may be null after a failed
    // create().
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

int WindowVideo::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int WindowVideo::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

int WindowVideo::pointWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int WindowVideo::pointHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

namespace {

// The GLX functions for showing part of the back buffer, found once; all null where the screen does
// not offer GLX_MESA_copy_sub_buffer (calling it there would be an X protocol error, which ends the
// process).
struct SubBufferCopy {
    GetCurrent display = nullptr;
    GetCurrentDrawable drawable = nullptr;
    CopySubBuffer copy = nullptr;
};

const SubBufferCopy& subBufferCopy() {
    static const SubBufferCopy found = [] {
        SubBufferCopy glx;
        glx.display = reinterpret_cast<GetCurrent>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
        glx.drawable = reinterpret_cast<GetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
        const auto extensions =
            reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
        glx.copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
        const char* list = glx.display && extensions && glx.display() ? extensions(glx.display(), 0) : nullptr;
        if (!list || !std::strstr(list, "GLX_MESA_copy_sub_buffer") || !glx.drawable || !glx.copy) glx = {};
        return glx;
    }();
    return found;
}

}  // namespace

WindowVideo::Presentation WindowVideo::presentation() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return Presentation::Whole;
    if (info.flags & SDL_RENDERER_SOFTWARE) return Presentation::Regions;
    // GLX is X11's way to OpenGL (elsewhere, EGL's loader may hand out stubs for any gl-named function).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::strcmp(info.name, "opengl") != 0 || !driver || std::strcmp(driver, "x11") != 0 ||
        SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) || !SDL_GL_GetCurrentContext())
        return Presentation::Whole;
    return subBufferCopy().copy ? Presentation::BackBufferRegions : Presentation::Whole;
}

void WindowVideo::presentRegions(const std::vector<SDL_Rect>& regions) {
    SDL_RenderFlush(renderer_);
    const SubBufferCopy& glx = subBufferCopy();
    if (presentation() == Presentation::Regions) {
        // The software renderer draws into the window's surface: only the regions go to the screen.
        SDL_UpdateWindowSurfaceRects(window_, regions.data(), int(regions.size()));
    } else if (glx.copy && glx.display() && glx.drawable()) {
        // OpenGL counts rows from the bottom.
        const int height = pixelHeight();
        for (const SDL_Rect& r : regions) glx.copy(glx.display(), glx.drawable(), r.x, height - r.y - r.h, r.w, r.h);
    }
}

void WindowVideo::present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace engine::sdl
