/*
 * Keeps a picture in one or both of two places: an SDL surface on the CPU and an SDL texture on
 * the renderer recorded in owner_. The factories fill in a surface, a render target, or just a
 * size and a path whose pixels ensurePixels decodes later. sdlTexture moves the pixels to a
 * renderer and may give up the surface when the file can supply them again. Pixel readers go
 * through lockPixels and unlockPixels, which hide where the pixels are. A registry of live
 * textures lets releaseAllFor detach uploads before their renderer goes away.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <unordered_set>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Where a 32-bit pixel keeps its alpha in memory (our surfaces are RGBA32 or the renderer's order).
int alphaByteIndex(uint32_t format) {
    // The mask's trailing zero bits give the alpha's byte within the pixel value, and byte order
    // turns that into a memory offset. A mask of 0xFF000000 has 24 zeros, so shift is 3: byte 3 on
    // little-endian machines, byte 0 on big-endian ones. A format without an alpha mask is treated
    // as shift 3.
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a);
    const int shift = a ? std::countr_zero(a) / 8 : 3;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
}

// Width and height from a PNG's signature and IHDR chunk; false for anything else.
bool readPngSize(const std::string& path, int& width, int& height) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of
    // chunk type at offset 12, then the width at 16 and the height at 20.
    unsigned char header[24];
    const bool complete = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!complete || !std::equal(kSignature, kSignature + 8, header) ||
        !std::equal(header + 12, header + 16, "IHDR"))
        return false;
    auto bigEndian = [&](int at) {
        // Each byte is widened to uint32_t before the shift, since a plain int would overflow for
        // a first byte of 128 or more. The bytes 00 00 02 00 give 512.
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
               (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
    };
    const uint32_t w = bigEndian(16), h = bigEndian(20);
    // Sizes are stored as int, so zero and anything that would not fit a positive int are refused
    // here, before the casts.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
    width = int(w);
    height = int(h);
    return true;
}

// True when the renderer keeps textures of this format as they are (no converted shadow copy).
bool rendererTakesFormat(const SDL_RendererInfo& info, uint32_t format) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == format) return true;
    }
    return false;
}

// Plain pointers that own nothing: the constructor adds each texture and the destructor takes it
// out, so the set does not keep a texture alive.
std::unordered_set<Texture*>& liveTextures() {
    static std::unordered_set<Texture*> textures;
    return textures;
}
}  // namespace

Texture::Texture() {
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    dropUpload();
    if (surface_) SDL_FreeSurface(surface_);
}

// The surface is consumed on failure too: when conversion is needed the source is freed whether or
// not it succeeds, so the caller must not touch it afterwards. A non-empty sourcePath also marks
// the picture as decodable again, which permits sdlTexture to drop the surface; pass one only if
// that file yields these pixels.
RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface, std::string sourcePath) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    RefPtr<Texture> texture(new Texture());
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->sourcePath_ = std::move(sourcePath);
    return texture;
}

RefPtr<Texture> Texture::createWithFile(const std::string& fullPath) {
    return createWithSurface(sdl::loadImageRgba(fullPath), fullPath);
}

RefPtr<Texture> Texture::createOnDemand(const std::string& fullPath) {
    int width = 0, height = 0;
    // A file without a readable PNG header, a missing one included, takes the immediate decoding
    // path, so failure shows up here as null and not at the first draw.
    if (!readPngSize(fullPath, width, height)) return createWithFile(fullPath);
    RefPtr<Texture> texture(new Texture());
    texture->width_ = width;
    texture->height_ = height;
    texture->sourcePath_ = fullPath;
    return texture;
}

RefPtr<Texture> Texture::createRenderTarget(SDL_Renderer* renderer, int pixelWidth, int pixelHeight) {
    if (!renderer || pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    SDL_Texture* sdlTex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            pixelWidth, pixelHeight);
    if (!sdlTex) {
        logf("Texture::createRenderTarget: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_BLEND);
    RefPtr<Texture> texture(new Texture());
    texture->texture_ = sdlTex;
    // Setting the owner at once makes sdlTexture return this texture for the same renderer without
    // looking for CPU pixels, which a render target does not have.
    texture->owner_ = renderer;
    texture->width_ = pixelWidth;
    texture->height_ = pixelHeight;
    texture->renderTarget_ = true;
    return texture;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) {
    if (texture_ && owner_ == renderer) return texture_;
    if (renderTarget_) return nullptr;  // its pixels live only on the renderer that made it
    // Reached on first use or when the renderer has changed. If the old upload held the last
    // pixels they go with it, and ensurePixels then decodes the file again; that works because the
    // surface is given up below only when sourcePath_ is set.
    dropUpload();
    if (!renderer || !ensurePixels()) return nullptr;
    // Kept and uploaded in the renderer's own pixel order: the software rasteriser then blends and
    // copies without converting every pixel of every draw (our decoded RGBA is not its native order).
    // Converting in place keeps one copy of the pixels, not a second one for the upload.
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    // The first listed format is taken as the renderer's own. It must have alpha and four bytes
    // per pixel, because isOpaque and uprightCopy step through the pixels four bytes at a time. If
    // the conversion fails, the existing surface is kept and uploaded as it is.
    if (known && info.num_texture_formats > 0 && SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]) &&
        SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
        info.texture_formats[0] != surface_->format->format) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface_, info.texture_formats[0], 0)) {
            SDL_FreeSurface(surface_);
            surface_ = converted;
        }
    }
    // The software renderer keeps its own surface per texture. For an image that can be decoded again
    // from its file, that surface becomes the only copy: a streaming texture lets us read it back for
    // the opaque-box checks and upright copies, and the image is not held twice.
    if (known && (info.flags & SDL_RENDERER_SOFTWARE) && !sourcePath_.empty() && !SDL_MUSTLOCK(surface_) &&
        rendererTakesFormat(info, surface_->format->format)) {
        texture_ = SDL_CreateTexture(renderer, surface_->format->format, SDL_TEXTUREACCESS_STREAMING, width_,
                                     height_);
        // The surface is freed only after the update has succeeded. On failure the streaming
        // texture is destroyed and texture_ reset, so that the general upload below still has both
        // its source and its turn.
        if (texture_ && SDL_UpdateTexture(texture_, nullptr, surface_->pixels, surface_->pitch) == 0) {
            SDL_FreeSurface(surface_);
            surface_ = nullptr;
            pixelsInUpload_ = true;
        } else if (texture_) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
    }
    if (!texture_) texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture_) {
        logf("Texture upload %s: %s", sourcePath_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    owner_ = renderer;
    return texture_;
}

bool Texture::isOpaque(int x, int y, int width, int height) {
    if (renderTarget_ || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > width_ ||
        y + height > height_)
        return false;
    const uint64_t key = (uint64_t(uint16_t(x)) << 48) | (uint64_t(uint16_t(y)) << 32) |
                         (uint64_t(uint16_t(width)) << 16) | uint64_t(uint16_t(height));
    // An answer can be kept for the texture's lifetime because nothing here alters the picture's
    // pixels. A failed lock below returns false without being cached.
    if (auto it = opaqueBoxes_.find(key); it != opaqueBoxes_.end()) return it->second;
    PixelAccess access;
    if (!lockPixels(access)) return false;
    bool opaque = true;
    const int alphaByte = alphaByteIndex(access.format);
    for (int row = y; opaque && row < y + height; ++row) {
        // Starts at the alpha byte of the box's first pixel in this row and then moves one pixel
        // at a time. With a pitch of 1024, row 2, x 3 and alpha byte 3, that is offset 2048 + 12 +
        // 3 = 2063.
        const uint8_t* p = access.pixels + size_t(row) * size_t(access.pitch) + size_t(x) * 4 + alphaByte;
        for (int col = 0; col < width; ++col, p += 4) {
            if (*p != 255) {
                opaque = false;
                break;
            }
        }
    }
    unlockPixels();
    opaqueBoxes_.emplace(key, opaque);
    return opaque;
}

Texture* Texture::uprightCopy(int x, int y, int width, int height, bool turned, bool mirrorX, bool mirrorY) {
    if (renderTarget_ || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > width_ ||
        y + height > height_)
        return nullptr;
    const auto key =
        std::make_tuple(x, y, width, height, (turned ? 4 : 0) | (mirrorX ? 2 : 0) | (mirrorY ? 1 : 0));
    if (auto it = uprightCopies_.find(key); it != uprightCopies_.end()) return it->second.get();
    // A frame stored turned clockwise stands upright width x height swapped: its top row is the box's
    // right column read downwards.
    const int outW = turned ? height : width, outH = turned ? width : height;
    PixelAccess access;
    if (!lockPixels(access)) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, access.format);
    if (!out) {
        unlockPixels();
        return nullptr;
    }
    const auto* in = access.pixels;
    auto* pixels = static_cast<uint8_t*>(out->pixels);
    for (int oy = 0; oy < outH; ++oy) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(oy) * size_t(out->pitch));
        const int uy = mirrorY ? outH - 1 - oy : oy;
        for (int ox = 0; ox < outW; ++ox) {
            const int ux = mirrorX ? outW - 1 - ox : ox;
            // Mirroring is applied to upright coordinates first, then the turn maps them into the
            // box. For a turned 4 x 6 box at (10, 20) the output is 6 x 4: output (0, 0) reads
            // (13, 20), (5, 0) reads (13, 25) and (0, 3) reads (10, 20). With mirrorX, output (0,
            // 0) reads (13, 25) instead.
            const int sx = turned ? x + width - 1 - uy : x + ux;
            const int sy = turned ? y + ux : y + uy;
            row[ox] =
                *reinterpret_cast<const uint32_t*>(in + size_t(sy) * size_t(access.pitch) + size_t(sx) * 4);
        }
    }
    unlockPixels();
    // No source path is passed, as no file holds these rearranged pixels; the copy therefore keeps
    // its surface after upload. The cache entry owns it, and the returned pointer lasts no longer
    // than this texture.
    RefPtr<Texture> copy = createWithSurface(out);
    Texture* result = copy.get();
    uprightCopies_.emplace(key, std::move(copy));
    return result;
}

void Texture::dropUpload() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
    pixelsInUpload_ = false;
}

bool Texture::ensurePixels() {
    // Pixels held only by the upload count as present, so surface_ may still be null after a true
    // result. sdlTexture can rely on the surface because it calls dropUpload first, which clears
    // that flag.
    if (surface_ || pixelsInUpload_) return true;
    if (sourcePath_.empty() || decodeFailed_) return false;
    SDL_Surface* decoded = sdl::loadImageRgba(sourcePath_);
    if (!decoded) {
        decodeFailed_ = true;  // logged once, not on every frame that draws it
        logf("Texture %s: cannot decode", sourcePath_.c_str());
        return false;
    }
    surface_ = decoded;
    width_ = decoded->w;
    height_ = decoded->h;
    return true;
}

bool Texture::lockPixels(PixelAccess& access) {
    if (renderTarget_ || !ensurePixels()) return false;
    if (surface_) {
        // Remembers whether a lock was really taken, so that unlockPixels releases just what was
        // locked.
        surfaceLocked_ = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
        access = {static_cast<const unsigned char*>(surface_->pixels), surface_->pitch,
                  surface_->format->format};
        return true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(texture_, &format, nullptr, nullptr, nullptr) != 0 ||
        SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
        return false;
    access = {static_cast<const unsigned char*>(pixels), pitch, format};
    return true;
}

// Picks what to unlock from surface_ as it is now, so nothing between the two calls may upload or
// drop the pixels. Call it only after lockPixels has returned true.
void Texture::unlockPixels() {
    if (surface_) {
        if (surfaceLocked_) SDL_UnlockSurface(surface_);
        surfaceLocked_ = false;
    } else if (texture_) {
        SDL_UnlockTexture(texture_);
    }
}

void Texture::releaseAllFor(SDL_Renderer* renderer) {
    for (Texture* texture : liveTextures()) {
        // dropUpload leaves the set alone, so the loop's iterators stay valid. Ordinary pictures
        // can upload again later; a render target loses its pixels here and sdlTexture gives null
        // for it from then on.
        if (texture->owner_ == renderer) texture->dropUpload();
    }
}

}  // namespace engine
