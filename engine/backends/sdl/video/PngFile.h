#pragma once

#include <cstddef>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

// Reads the renderer's current target (the window, the off-screen surface or a render texture) into a
// new 32-bit RGBA surface. Null (and a log line) on failure.
SDL_Surface* readRendererPixels(SDL_Renderer* renderer, int width, int height);

// Writes a surface as PNG with its alpha channel, creating missing parent folders.
bool savePng(SDL_Surface* surface, const std::string& path);

// Loads a PNG (or any format SDL_image reads) as a 32-bit RGBA surface. Null on failure.
SDL_Surface* loadImageRgba(const std::string& path);

// Decodes an image held in memory (PNG, TIFF, any format SDL_image reads) as a 32-bit RGBA surface.
// Null (and a log line naming `what`) on failure.
SDL_Surface* loadImageRgba(const void* data, size_t size, const std::string& what);

// The pixel at (x, y) of a 32-bit surface as RGBA bytes packed 0xRRGGBBAA; 0 outside the surface.
unsigned readPixelRgba(SDL_Surface* surface, int x, int y);

}  // namespace engine::sdl
