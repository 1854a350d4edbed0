#include "engine/render/Renderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/SoftwarePainter.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

SDL_Color toSdl(const Color4B& c) {
    return {c.r, c.g, c.b, c.a};
}

Renderer* gCurrent = nullptr;

}  // namespace

Renderer* Renderer::current() {
    return gCurrent;
}
void Renderer::makeCurrent() {
    gCurrent = this;
}

Renderer::Renderer(SDL_Renderer* renderer, float designWidth)
    : renderer_(renderer), designWidth_(designWidth) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_) painter_ = std::make_unique<SoftwarePainter>(renderer_);
    updateView();
    makeCurrent();
}

Renderer::~Renderer() {
    if (gCurrent == this) gCurrent = nullptr;
    if (!savedViews_.empty()) SDL_SetRenderTarget(renderer_, nullptr);
    painter_.reset();
    Texture::releaseAllFor(renderer_);
}

void Renderer::updateView() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    view_.pixelWidth = w;
    view_.pixelHeight = h;
    view_.scale = w > 0 ? float(w) / designWidth_ : 1.0f;
    view_.designSize = {designWidth_, view_.scale > 0 ? float(h) / view_.scale : 0.0f};
}

void Renderer::clear(const Color4B& color) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    applyClip();
}

void Renderer::drawTexture(Texture& texture, const TextureRegion& region, const Rect& quad,
                           const AffineTransform& world, const Color4B& color, bool flipX, bool flipY) {
    if (color.a == 0 || quad.size.width <= 0 || quad.size.height <= 0 || isClipEmpty()) return;
    SDL_Texture* sdlTex = texture.sdlTexture(renderer_);
    if (!sdlTex) return;
    ++drawCalls_;

    // Turned frames and mirrored draws go through a cached upright copy on the software rasteriser,
    // which maps turned pixels through its triangle filler and mirrors through temporary surfaces, both
    // many times slower than a blit.
    const bool straight = world.b == 0.0f && world.c == 0.0f;
    if (straight && (!region.rotated || software_)) {
        Vec2 p0 = toPixels(world.apply(Vec2{quad.getMinX(), quad.getMaxY()}));
        Vec2 p1 = toPixels(world.apply(Vec2{quad.getMaxX(), quad.getMinY()}));
        bool mirrorX = flipX != (p1.x < p0.x);
        bool mirrorY = flipY != (p1.y < p0.y);
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                      std::fabs(p1.y - p0.y)};
        const Rect& r = region.rect;
        SDL_Rect src{int(r.origin.x), int(r.origin.y), int(region.rotated ? r.size.height : r.size.width),
                     int(region.rotated ? r.size.width : r.size.height)};
        Texture* source = &texture;
        if (software_ && (region.rotated || mirrorX || mirrorY)) {
            if (Texture* upright =
                    texture.uprightCopy(src.x, src.y, src.w, src.h, region.rotated, mirrorX, mirrorY)) {
                source = upright;
                src = {0, 0, upright->pixelWidth(), upright->pixelHeight()};
                mirrorX = mirrorY = false;
            }
        }
        if (source != &texture || !region.rotated) {
            SDL_Texture* sourceTex = source == &texture ? sdlTex : source->sdlTexture(renderer_);
            if (!sourceTex) return;
            // SDL stretches blended pictures pixel by pixel through its slowest general routine.
            const bool stretched = std::lround(dst.w) != src.w || std::lround(dst.h) != src.h;
            if (painter_ && stretched && !mirrorX && !mirrorY) {
                const float right = float(src.x + src.w), bottom = float(src.y + src.h);
                if (painter_->drawQuad(*source, {{dst.x, dst.y}, {float(src.x), float(src.y)}},
                                       {{dst.x + dst.w, dst.y}, {right, float(src.y)}},
                                       {{dst.x, dst.y + dst.h}, {float(src.x), bottom}}, color, clipPixels()))
                    return;
            }
            // Opaque pixels at full opacity are copied: the software rasteriser spends most of a frame
            // blending, and blending an opaque pixel changes nothing. Stretched draws keep blending,
            // whose filtering path differs from the copy's.
            const bool copy = color.a == 255 && std::lround(dst.w) == src.w && std::lround(dst.h) == src.h &&
                              source->isOpaque(src.x, src.y, src.w, src.h);
            SDL_SetTextureBlendMode(sourceTex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(sourceTex, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(sourceTex, color.a);
            int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
            if (flip == 0) {
                SDL_RenderCopyF(renderer_, sourceTex, &src, &dst);
            } else {
                SDL_RenderCopyExF(renderer_, sourceTex, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
            }
            return;
        }
    }

    // General case: two triangles. Texture coordinates of the quad's corners (bl, br, tr, tl).
    const float tw = float(texture.pixelWidth()), th = float(texture.pixelHeight());
    const Rect& r = region.rect;
    float u0 = r.getMinX() / tw, v0 = r.getMinY() / th;
    float u1, v1;
    SDL_FPoint uv[4];
    if (!region.rotated) {
        u1 = r.getMaxX() / tw;
        v1 = r.getMaxY() / th;
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
    } else {
        // Turned clockwise in the sheet: the image's left edge runs along the box's top edge.
        u1 = (r.getMinX() + r.size.height) / tw;
        v1 = (r.getMinY() + r.size.width) / th;
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v1};
        uv[3] = {u1, v0};
    }
    if (flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[3], uv[2]);
    }
    if (flipY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    const Vec2 corners[4] = {{quad.getMinX(), quad.getMinY()},
                             {quad.getMaxX(), quad.getMinY()},
                             {quad.getMaxX(), quad.getMaxY()},
                             {quad.getMinX(), quad.getMaxY()}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels(world.apply(corners[i]));
        vertices[i] = {{p.x, p.y}, toSdl(color), uv[i]};
    }
    // Turned quads on the software rasteriser: its triangle filler is many times slower than our painter.
    if (painter_) {
        auto corner = [&](int i) {
            return SoftwarePainter::Corner{{vertices[i].position.x, vertices[i].position.y},
                                           {vertices[i].tex_coord.x * tw, vertices[i].tex_coord.y * th}};
        };
        if (painter_->drawQuad(texture, corner(0), corner(1), corner(3), color, clipPixels())) return;
    }
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_BLEND);
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, sdlTex, vertices, 4, kIndices, 6);
}

void Renderer::drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B& color) {
    if (color.a == 0 || quad.size.width <= 0 || quad.size.height <= 0 || isClipEmpty()) return;
    ++drawCalls_;
    if (world.b == 0.0f && world.c == 0.0f) {
        Vec2 p0 = toPixels(world.apply(Vec2{quad.getMinX(), quad.getMaxY()}));
        Vec2 p1 = toPixels(world.apply(Vec2{quad.getMaxX(), quad.getMinY()}));
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                      std::fabs(p1.y - p0.y)};
        // Translucent fills on the screen (not render targets: the painter's fill leaves them opaque).
        if (painter_ && color.a < 255 && !view_.target &&
            painter_->fillRect({dst.x, dst.y, dst.w, dst.h}, color, clipPixels()))
            return;
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    const Vec2 corners[4] = {{quad.getMinX(), quad.getMinY()},
                             {quad.getMaxX(), quad.getMinY()},
                             {quad.getMaxX(), quad.getMaxY()},
                             {quad.getMinX(), quad.getMaxY()}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels(world.apply(corners[i]));
        vertices[i] = {{p.x, p.y}, toSdl(color), {0, 0}};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kIndices, 6);
}

void Renderer::drawTextureFan(Texture& texture, const TextureRegion& region, const Rect& quad,
                              const AffineTransform& world, const Color4B& color,
                              const std::vector<Vec2>& unitPoints) {
    if (color.a == 0 || unitPoints.size() < 3 || isClipEmpty()) return;
    SDL_Texture* sdlTex = texture.sdlTexture(renderer_);
    if (!sdlTex) return;
    ++drawCalls_;
    const float tw = float(texture.pixelWidth()), th = float(texture.pixelHeight());
    const Rect& r = region.rect;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(unitPoints.size());
    for (const Vec2& u : unitPoints) {
        Vec2 local{quad.getMinX() + u.x * quad.size.width, quad.getMinY() + u.y * quad.size.height};
        Vec2 p = toPixels(world.apply(local));
        SDL_FPoint uv;
        if (!region.rotated) {
            uv = {(r.getMinX() + u.x * r.size.width) / tw, (r.getMinY() + (1.0f - u.y) * r.size.height) / th};
        } else {
            uv = {(r.getMinX() + u.y * r.size.height) / tw, (r.getMinY() + u.x * r.size.width) / th};
        }
        vertices.push_back({{p.x, p.y}, toSdl(color), uv});
    }
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_BLEND);
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.insert(indices.end(), {0, int(i), int(i + 1)});
    }
    SDL_RenderGeometry(renderer_, sdlTex, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
}

void Renderer::pushClip(const Rect& worldRect) {
    Vec2 p0 = toPixels({worldRect.getMinX(), worldRect.getMaxY()});
    Vec2 p1 = toPixels({worldRect.getMaxX(), worldRect.getMinY()});
    // Whole pixels: a clip edge that lands inside a pixel keeps that pixel out.
    float x0 = std::ceil(p0.x - 0.001f), y0 = std::ceil(p0.y - 0.001f);
    float x1 = std::floor(p1.x + 0.001f), y1 = std::floor(p1.y + 0.001f);
    Rect pixels{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    Rect full{0, 0, float(view_.pixelWidth), float(view_.pixelHeight)};
    Rect outer = view_.clips.empty() ? full : view_.clips.back();
    view_.clips.push_back(intersect(outer, pixels));
    applyClip();
}

void Renderer::popClip() {
    if (!view_.clips.empty()) view_.clips.pop_back();
    applyClip();
}

Rect Renderer::currentClip() const {
    if (view_.clips.empty()) return {0, 0, view_.designSize.width, view_.designSize.height};
    const Rect& px = view_.clips.back();
    float s = view_.scale;
    return {px.getMinX() / s, view_.designSize.height - px.getMaxY() / s, px.size.width / s,
            px.size.height / s};
}

Rect Renderer::clipPixels() const {
    if (view_.clips.empty()) return {0, 0, float(view_.pixelWidth), float(view_.pixelHeight)};
    return view_.clips.back();
}

bool Renderer::isClipEmpty() const {
    return !view_.clips.empty() &&
           (view_.clips.back().size.width <= 0 || view_.clips.back().size.height <= 0);
}

void Renderer::applyClip() const {
    if (view_.clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = view_.clips.back();
    SDL_Rect rect{int(c.origin.x), int(c.origin.y), int(c.size.width), int(c.size.height)};
    if (rect.w <= 0 || rect.h <= 0) rect = {0, 0, 0, 0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

bool Renderer::pushTarget(Texture& target, const Size& designSize) {
    SDL_Texture* sdlTex = target.sdlTexture(renderer_);
    if (!sdlTex || !target.isRenderTarget() || designSize.width <= 0 || designSize.height <= 0) return false;
    if (SDL_SetRenderTarget(renderer_, sdlTex) != 0) return false;
    savedViews_.push_back(view_);
    view_ = View{};
    view_.target = sdlTex;
    view_.pixelWidth = target.pixelWidth();
    view_.pixelHeight = target.pixelHeight();
    view_.scale = float(target.pixelWidth()) / designSize.width;
    view_.designSize = designSize;
    applyClip();
    return true;
}

void Renderer::popTarget() {
    if (savedViews_.empty()) return;
    view_ = savedViews_.back();
    savedViews_.pop_back();
    SDL_SetRenderTarget(renderer_, view_.target);
    applyClip();
}

}  // namespace engine
