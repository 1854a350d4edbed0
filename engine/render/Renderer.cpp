/*
 * Turns quads given in design units into SDL draw calls, and can limit a frame to the pixels that
 * changed. A frame may be visited twice: between beginFingerprint and endFingerprint the draws are
 * only hashed and recorded, then drawFingerprinted visits again and draws the damaged regions.
 * Both passes must make the same draws in the same order, because they are matched by index and
 * hash. The current view (size, scale, clips, target) is shared by every method, and pushTarget
 * and popTarget swap it as a whole. On the software renderer, draws take faster routes than SDL's
 * triangles where they can.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/QuadResampler.h"
#include "engine/render/SoftwarePainter.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Rectangles that do not meet give a zero width or height, not a negative one. One side may stay
// positive: {0,0,10,10} with {20,0,5,5} gives width 0 but height 5, so a test for empty must look
// at both sides.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A corner this far from the origin (in design units) comes from a position or scale out of all
// proportion; such a quad is not drawn, so that no conversion to SDL's whole pixels can overflow.
constexpr float kFarthestCorner = 1 << 24;

// All four corners are tested after the transform, since a rotation or skew can throw a single one
// far out while the others stay near.
bool cornersInRange(const Rect& quad, const AffineTransform& world) {
    for (const Vec2& corner : {Vec2{quad.getMinX(), quad.getMinY()}, Vec2{quad.getMaxX(), quad.getMinY()},
                               Vec2{quad.getMaxX(), quad.getMaxY()}, Vec2{quad.getMinX(), quad.getMaxY()}}) {
        const Vec2 p = world.apply(corner);
        // NaN fails the comparison too.
        if (!(std::fabs(p.x) <= kFarthestCorner && std::fabs(p.y) <= kFarthestCorner)) return false;
    }
    return true;
}

SDL_Color toSdl(const Color4B& c) {
    return {c.r, c.g, c.b, c.a};
}

bool isPremultiplied(BlendMode blend) {
    return blend == BlendMode::Premultiplied || blend == BlendMode::PremultipliedAdditive;
}

// The two premultiplied modes are composed from factors, which a render driver may refuse. Callers
// therefore check what SDL_SetTextureBlendMode returns and keep another way ready.
SDL_BlendMode sdlBlendMode(BlendMode blend) {
    switch (blend) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Premultiplied:
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        case BlendMode::PremultipliedAdditive:
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    }
    return SDL_BLENDMODE_BLEND;
}

// The nearest standard mode, for pictures whose pixels cannot be read back to emulate the others.
SDL_BlendMode standardFallback(BlendMode blend) {
    return blend == BlendMode::Additive || blend == BlendMode::PremultipliedAdditive ? SDL_BLENDMODE_ADD
                                                                                     : SDL_BLENDMODE_BLEND;
}

// In the premultiplied modes the draw's opacity scales the colour channels as well.
Color4B premultipliedColor(const Color4B& c) {
    // Adding 127 before the division rounds to the nearest value: 200 at alpha 130 is 26000 / 255
    // = 101.96 and becomes 102, where plain integer division would give 101.
    auto scale = [&](uint8_t v) { return uint8_t((unsigned(v) * c.a + 127) / 255); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

// Not owned. It points at the renderer that was built or made current last, and the destructor
// clears it only if it still points at the object being destroyed.
Renderer* gCurrent = nullptr;

}  // namespace

Renderer* Renderer::current() {
    return gCurrent;
}
void Renderer::makeCurrent() {
    gCurrent = this;
}

// The SDL renderer is borrowed, not owned. The painter exists only for the software driver, so a
// non-null painter_ elsewhere also means software rendering. The newest renderer becomes the
// current one.
Renderer::Renderer(SDL_Renderer* renderer, float designWidth)
    : renderer_(renderer), designWidth_(designWidth) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_) painter_ = std::make_unique<SoftwarePainter>(renderer_);
    updateView();
    makeCurrent();
}

// The SDL renderer must still be alive here, because the scratch texture and the textures made for
// it are released through it. If a pushed target was left behind, SDL is first turned back to its
// default target.
Renderer::~Renderer() {
    if (gCurrent == this) gCurrent = nullptr;
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (!savedViews_.empty()) SDL_SetRenderTarget(renderer_, nullptr);
    painter_.reset();
    Texture::releaseAllFor(renderer_);
}

// The width always fits and the height follows. With a design width of 750, an output of 1500 x
// 2000 pixels gives scale 2 and a design height of 1000. An output without width gets scale 1,
// which keeps later divisions by the scale valid. It writes into the current view, so it belongs
// outside pushTarget and popTarget.
void Renderer::updateView() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    view_.pixelWidth = w;
    view_.pixelHeight = h;
    view_.scale = w > 0 ? float(w) / designWidth_ : 1.0f;
    view_.designSize = {designWidth_, view_.scale > 0 ? float(h) / view_.scale : 0.0f};
}

// From here until endFingerprint, draws and clips are only hashed and recorded and SDL is left
// alone. The pixel size goes in first, so that a resized window gives another fingerprint even for
// the same draws.
void Renderer::beginFingerprint() {
    fingerprinting_ = true;
    fingerprint_ = kHashSeed;
    mix(fingerprint_, view_.pixelWidth);
    mix(fingerprint_, view_.pixelHeight);
    quads_.clear();
    quadsComparable_ = true;
}

// Compares the recorded draws with those of the frame shown last, and so has to come after the
// whole visit. The damage it leaves behind is what changedRegions reports and drawFingerprinted
// draws.
uint64_t Renderer::endFingerprint() {
    fingerprinting_ = false;
    findDamage();
    return fingerprint_;
}

// Texture and region are null for a plain rectangle. The content serial stands for the texture's
// pixels, so a target that was drawn into again hashes differently at the same place. Callers add
// what only they have, such as flips or fan points, and must do so alike in both passes.
uint64_t Renderer::drawHash(const Texture* texture, const TextureRegion* region, const Rect& quad,
                            const AffineTransform& world, const Color4B& color) {
    uint64_t hash = kHashSeed;
    if (texture) mix(hash, texture->contentSerial());
    if (region) {
        mix(hash, region->rect);
        mix(hash, region->rotated);
    }
    mix(hash, quad);
    mix(hash, world);
    mix(hash, color);
    return hash;
}

Rect Renderer::drawBounds(const Rect& quad, const AffineTransform& world) const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& corner : {Vec2{quad.getMinX(), quad.getMinY()}, Vec2{quad.getMaxX(), quad.getMinY()},
                               Vec2{quad.getMaxX(), quad.getMaxY()}, Vec2{quad.getMinX(), quad.getMaxY()}}) {
        const Vec2 p = toPixels(world.apply(corner));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Filtering may reach a pixel beyond the quad's edge.
    Rect pixels{std::floor(x0) - 2, std::floor(y0) - 2, std::ceil(x1) - std::floor(x0) + 4,
                std::ceil(y1) - std::floor(y0) + 4};
    const Rect full{0, 0, float(view_.pixelWidth), float(view_.pixelHeight)};
    return intersect(view_.clips.empty() ? full : view_.clips.back(), intersect(full, pixels));
}

// The same draw under another clip shows other pixels and must count as a different draw. Both
// passes go through here, which keeps their hashes comparable.
uint64_t Renderer::clippedHash(uint64_t hash) const {
    if (!view_.clips.empty()) mix(hash, view_.clips.back());
    return hash;
}

// Keeps one entry per draw in drawing order: its hash, the pixels it may touch and the pixels it
// surely hides. The first box errs on the large side and the second on the small side, so a
// rounding difference costs some drawing but not a wrong pixel.
void Renderer::recordDraw(uint64_t hash, const Rect& quad, const AffineTransform& world, bool opaque) {
    hash = clippedHash(hash);
    mix(fingerprint_, hash);
    Rect covers{0, 0, 0, 0};
    // Only an opaque quad that is neither turned nor skewed fills its box. Otherwise the cover
    // stays empty, and since damage regions are never empty, it cannot contain one.
    if (opaque && world.b == 0.0f && world.c == 0.0f) {
        // Whole pixels well inside the quad's edges, whichever way they are rounded.
        const Vec2 p0 = toPixels(world.apply(Vec2{quad.getMinX(), quad.getMinY()}));
        const Vec2 p1 = toPixels(world.apply(Vec2{quad.getMaxX(), quad.getMaxY()}));
        // Edges at 10.4 and 50.6 give a cover from 12 to 49: rounded inwards to 11 and 50, then
        // one more pixel in on each side.
        const float x0 = std::ceil(std::min(p0.x, p1.x)) + 1, x1 = std::floor(std::max(p0.x, p1.x)) - 1;
        const float y0 = std::ceil(std::min(p0.y, p1.y)) + 1, y1 = std::floor(std::max(p0.y, p1.y)) - 1;
        if (x1 > x0 && y1 > y0) covers = intersect(clipPixels(), {x0, y0, x1 - x0, y1 - y0});
    }
    quads_.push_back({hash, drawBounds(quad, world), covers});
}

namespace {

// Changed regions closer than this are drawn as one: each region costs a pass over its draws.
constexpr float kRegionGap = 8.0f;
constexpr size_t kMaxRegions = 16;
// A shown draw found this far ahead of the last one paired still counts as the same draw.
constexpr size_t kNearby = 8;
// Above this share of the view changed, the frame is drawn whole (cheaper than clipping).
constexpr float kWholeShare = 0.6f;

// The smallest box around both, which may take in pixels that belong to neither.
Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    return {x0, y0, std::max(a.getMaxX(), b.getMaxX()) - x0, std::max(a.getMaxY(), b.getMaxY()) - y0};
}

// The gap has to be under kRegionGap on both axes. If one box ends at 10, another starting at 17
// is close (17 - 8 < 10) and one starting at 18 is not.
bool close(const Rect& a, const Rect& b) {
    return a.getMinX() - kRegionGap < b.getMaxX() && b.getMinX() - kRegionGap < a.getMaxX() &&
           a.getMinY() - kRegionGap < b.getMaxY() && b.getMinY() - kRegionGap < a.getMaxY();
}

float area(const Rect& r) {
    return r.size.width * r.size.height;
}

// Adds `r` to disjoint regions, merged with every region it comes close to, so that they stay
// disjoint (a pixel drawn twice in one frame would be blended twice), and at most kMaxRegions of
// them: above that the two whose box adds least are merged.
void addRegion(std::vector<Rect>& regions, Rect r) {
    // The search starts over after each merge, because the grown box may now reach a region that
    // was already passed. Every round that merges removes one region, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t k = 0; k < regions.size(); ++k) {
            if (!close(regions[k], r)) continue;
            r = unite(r, regions[k]);
            regions.erase(regions.begin() + std::ptrdiff_t(k));
            grew = true;
            break;
        }
    }
    regions.push_back(r);
    if (regions.size() <= kMaxRegions) return;
    size_t a = 0, b = 1;
    float least = 1e30f;
    for (size_t i = 0; i < regions.size(); ++i) {
        for (size_t j = i + 1; j < regions.size(); ++j) {
            // The pixels the joint box would add beyond the two regions themselves, which is the
            // extra drawing the merge costs.
            const float added = area(unite(regions[i], regions[j])) - area(regions[i]) - area(regions[j]);
            if (added < least) {
                least = added;
                a = i;
                b = j;
            }
        }
    }
    const Rect merged = unite(regions[a], regions[b]);
    // The larger index goes first. Erasing a before b would shift the later entries and b would
    // then name the wrong region.
    regions.erase(regions.begin() + std::ptrdiff_t(b));
    regions.erase(regions.begin() + std::ptrdiff_t(a));
    // The merged box may have come close to others, so it is added by the same rules. It recurses
    // once at most: 17 regions less the two merged leave 15, and one more stays within the limit
    // of 16.
    addRegion(regions, merged);
}

}  // namespace

// Draws are paired between the two frames in drawing order: a pixel that no unpaired draw touches
// is covered by the same draws, in the same order, in both, and so looks the same.
void Renderer::findDamage() {
    damage_.clear();
    // Both frames must be comparable. Drawing into a target clears that mark, because its effect
    // appears wherever the target is shown, and then only a whole redraw is sure to be right.
    damageWhole_ = !quadsComparable_ || !shownComparable_;
    if (damageWhole_) return;
    const std::vector<DrawnQuad>& now = quads_;
    const std::vector<DrawnQuad>& shown = shownQuads_;
    // Equal draws at the start and the end of both lists are paired off first, so an almost still
    // frame leaves little to search. With A B C now and A C shown, A and C fall away and only B
    // remains to be marked.
    size_t begin = 0;
    while (begin < now.size() && begin < shown.size() && now[begin].hash == shown[begin].hash) ++begin;
    size_t endNow = now.size(), endShown = shown.size();
    // Both ends stop at begin, so a draw already paired from the front is not paired again from
    // the back.
    while (endNow > begin && endShown > begin && now[endNow - 1].hash == shown[endShown - 1].hash) {
        --endNow;
        --endShown;
    }
    // The shown draws in between by fingerprint, then position: each draw's next occurrence.
    shownByHash_.clear();
    // Sorting by hash and then by position lets one binary search find the next occurrence of a
    // draw from any place in the list.
    for (size_t j = begin; j < endShown; ++j) shownByHash_.emplace_back(shown[j].hash, uint32_t(j));
    std::sort(shownByHash_.begin(), shownByHash_.end());
    auto mark = [&](const Rect& pixels) {
        // A draw clipped away entirely changes no pixel, so its coming or going leaves no damage.
        if (pixels.size.width <= 0 || pixels.size.height <= 0) return;
        addRegion(damage_, pixels);
    };
    size_t cursor = begin;  // the first shown draw not paired or passed yet
    for (size_t i = begin; i < endNow; ++i) {
        const uint64_t hash = now[i].hash;
        // Looking for the hash together with cursor gives the first equal draw at or after it.
        // Identical draws are thus paired one to one in order, and no shown draw is used twice.
        const auto found = std::lower_bound(shownByHash_.begin(), shownByHash_.end(),
                                            std::pair<uint64_t, uint32_t>{hash, uint32_t(cursor)});
        bool paired = false;
        if (found != shownByHash_.end() && found->first == hash) {
            const size_t j = found->second;
            // A draw far ahead is the same one when the next draw follows it there as well (the draws
            // passed over went away); alone it is a draw moved in the order, and pairing it would
            // give up every draw passed over.
            const bool run = (i + 1 == endNow && j + 1 == endShown) ||
                             (i + 1 < endNow && j + 1 < endShown && now[i + 1].hash == shown[j + 1].hash);
            // With the cursor at 10, a match at 15 is taken and shown draws 10 to 14 are marked as
            // gone. A match at 30 is taken only if it is part of a run. Moving the cursor past the
            // match keeps all pairs in drawing order.
            if (j - cursor <= kNearby || run) {
                for (size_t k = cursor; k < j; ++k) mark(shown[k].pixels);
                cursor = j + 1;
                paired = true;
            }
        }
        // A draw without a partner marks where it is now, and its old entry is marked when it is
        // passed over or left at the end. A sprite that moved therefore damages both its old and
        // its new place.
        if (!paired) mark(now[i].pixels);
    }
    for (size_t k = cursor; k < endShown; ++k) mark(shown[k].pixels);
    float regionsArea = 0;
    for (const Rect& region : damage_) regionsArea += area(region);
    // In a view of 1000 x 500 pixels, more than 300000 damaged pixels make the frame whole. The
    // list is emptied then, and damageWhole_ tells the readers that this does not mean an
    // unchanged frame.
    if (regionsArea > kWholeShare * float(view_.pixelWidth) * float(view_.pixelHeight)) {
        damage_.clear();
        damageWhole_ = true;
        return;
    }
    // For each region, the index of the last draw that hides it completely. Draws before that
    // index can be left out there, and 0 leaves out none.
    firstShown_.assign(damage_.size(), 0);
    for (size_t k = 0; k < damage_.size(); ++k) {
        const Rect& region = damage_[k];
        // Searched from the back, so the first cover found is the topmost and lets the most draws
        // be skipped.
        for (size_t i = now.size(); i-- > 0;) {
            const Rect& c = now[i].covers;
            if (c.getMinX() <= region.getMinX() && c.getMinY() <= region.getMinY() &&
                c.getMaxX() >= region.getMaxX() && c.getMaxY() >= region.getMaxY()) {
                firstShown_[k] = i;
                break;
            }
        }
    }
}

// In design units with y upwards, while damage_ is in pixels with y downwards. At scale 2 and a
// design height of 1000, the pixel rows 100 to 300 become y = 1000 - 300 / 2 = 850 with height
// 100. An empty list means nothing changed.
std::vector<Rect> Renderer::changedRegions() const {
    if (damageWhole_) return {{0, 0, view_.designSize.width, view_.designSize.height}};
    std::vector<Rect> regions;
    const float s = view_.scale;
    for (const Rect& px : damage_)
        regions.push_back({px.getMinX() / s, view_.designSize.height - px.getMaxY() / s, px.size.width / s,
                           px.size.height / s});
    return regions;
}

Rect Renderer::changedArea() const {
    const std::vector<Rect> regions = changedRegions();
    // An unchanged frame has no first region to start the box from, so it answers an empty
    // rectangle.
    if (regions.empty()) return {0, 0, 0, 0};
    Rect box = regions.front();
    for (const Rect& region : regions) box = unite(box, region);
    return box;
}

// In pixels with y downwards. It describes the last drawFingerprinted only until the next
// endFingerprint, which works out damage_ anew.
std::vector<Rect> Renderer::drawnPixels() const {
    if (drewWhole_) return {{0, 0, float(view_.pixelWidth), float(view_.pixelHeight)}};
    return damage_;
}

// Comes after a fingerprint pass over the same scene, and `visit` must repeat the draws of that
// pass. Without `whole`, only the damage is painted, so the target must still hold the picture of
// the frame before.
void Renderer::drawFingerprinted(const std::function<void()>& visit, bool whole, const Color4B& background) {
    drewWhole_ = whole || damageWhole_;
    if (drewWhole_) {
        clear(background);
        visit();
    } else if (!damage_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // Each region is reset to the background without blending, as clear does for a whole
        // frame. Otherwise translucent draws would blend over their own earlier picture. The boxes
        // hold whole numbers, so the conversion to int loses nothing.
        for (const Rect& region : damage_) {
            const SDL_Rect box{int(region.origin.x), int(region.origin.y), int(region.size.width),
                               int(region.size.height)};
            SDL_RenderFillRect(renderer_, &box);
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        drawingDamage_ = true;
        // Damage is in the pixels of this view. Remembering the depth lets forEachDamage leave
        // draws into a target pushed during the visit uncut.
        damageDepth_ = savedViews_.size();
        drawIndex_ = 0;
        drawsAsFingerprinted_ = true;
        visit();
        drawingDamage_ = false;
        activeDamage_ = nullptr;
        applyClip();
    }
    // The recorded draws become the shown ones even when nothing had to be painted, since the
    // picture on screen now matches them. The next beginFingerprint clears the list that was
    // swapped out.
    shownQuads_.swap(quads_);
    shownComparable_ = quadsComparable_;
}

template <class Draw>
void Renderer::forEachDamage(uint64_t hash, const Rect& quad, const AffineTransform& world, Draw&& draw) {
    // Outside a damage pass, or inside a target pushed during one, the draw runs once under the
    // ordinary clip.
    if (!drawingDamage_ || savedViews_.size() != damageDepth_) {
        draw();
        return;
    }
    // Draws hidden under a later opaque one are skipped only while this pass draws exactly what the
    // fingerprint saw, in its order.
    const size_t index = drawIndex_++;
    // One difference from the recorded list ends the skipping for the rest of the pass, because
    // the indices in firstShown_ no longer name the same draws. Drawing goes on, only without that
    // saving.
    if (drawsAsFingerprinted_ && (index >= quads_.size() || quads_[index].hash != clippedHash(hash)))
        drawsAsFingerprinted_ = false;
    const Rect bounds = drawBounds(quad, world);
    for (size_t k = 0; k < damage_.size(); ++k) {
        const Rect& region = damage_[k];
        if (drawsAsFingerprinted_ && index < firstShown_[k]) continue;
        const Rect part = intersect(bounds, region);
        if (part.size.width <= 0 || part.size.height <= 0) continue;
        // clipPixels narrows to this region while the pointer is set, which also limits the routes
        // that write pixels without SDL's clip. Regions are disjoint, so a translucent draw
        // repeated for several of them blends only once per pixel.
        activeDamage_ = &region;
        applyClip();
        draw();
    }
    // The clip is put back only if a region changed it, so draws outside the damage cost no SDL
    // call.
    if (activeDamage_) {
        activeDamage_ = nullptr;
        applyClip();
    }
}

void Renderer::clear(const Color4B& color) {
    // In a fingerprint pass the colour only goes into the hash and the target keeps its pixels.
    if (fingerprinting_) {
        mix(fingerprint_, color);
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    applyClip();
}

void Renderer::drawTexture(Texture& texture, const TextureRegion& region, const Rect& quad,
                           const AffineTransform& world, const Color4B& color, bool flipX, bool flipY,
                           BlendMode blend) {
    // These tests depend only on the draw and the clip stack, not on the pass. Both passes
    // therefore drop the same draws and drawIndex_ stays in step with quads_.
    if (color.a == 0 || quad.size.width <= 0 || quad.size.height <= 0 || isClipEmpty() ||
        !cornersInRange(quad, world))
        return;
    uint64_t hash = 0;
    if (fingerprinting_ || drawingDamage_) {
        hash = drawHash(&texture, &region, quad, world, color);
        mix(hash, flipX);
        mix(hash, flipY);
    }
    if (fingerprinting_) {
        const Rect& box = region.rect;
        // Only a draw known to replace every pixel under it may hide others. A turned region lies
        // in the sheet with its sides swapped: an image of 40 x 20 is checked as a box 20 wide and
        // 40 high.
        const bool opaque =
            blend == BlendMode::Alpha && color.a == 255 && !texture.isRenderTarget() &&
            texture.isOpaque(int(box.origin.x), int(box.origin.y),
                             int(region.rotated ? box.size.height : box.size.width),
                             int(region.rotated ? box.size.width : box.size.height));
        recordDraw(hash, quad, world, opaque);
        return;
    }
    forEachDamage(hash, quad, world,
                  [&] { drawTextureNow(texture, region, quad, world, color, flipX, flipY, blend); });
}

// Picks the route. Turned or skewed quads on the software renderer are resampled, upright ones are
// blitted or handed to the painter, and everything else, including a turned frame whose upright
// copy could not be had, ends as two triangles.
void Renderer::drawTextureNow(Texture& texture, const TextureRegion& region, const Rect& quad,
                              const AffineTransform& world, const Color4B& color, bool flipX, bool flipY,
                              BlendMode blend) {
    SDL_Texture* sdlTex = texture.sdlTexture(renderer_);
    if (!sdlTex) return;
    ++drawCalls_;

    const bool straight = world.b == 0.0f && world.c == 0.0f;
    if (software_ && !straight && !texture.isRenderTarget()) {
        drawResampled(texture, region, quad, world, color, flipX, flipY, blend);
        return;
    }
    // Turned frames and mirrored draws go through a cached upright copy on the software rasteriser,
    // which maps turned pixels through its triangle filler and mirrors through temporary surfaces, both
    // many times slower than a blit.
    if (straight && (!region.rotated || software_)) {
        // Design space has y upwards and pixels have it downwards, so the quad's top-left corner
        // is (min x, max y).
        Vec2 p0 = toPixels(world.apply(Vec2{quad.getMinX(), quad.getMaxY()}));
        Vec2 p1 = toPixels(world.apply(Vec2{quad.getMaxX(), quad.getMinY()}));
        // A negative scale swaps the corners and mirrors the picture by itself. Together with a
        // flip the two cancel out, hence the inequality.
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
                // The copy already holds the mirroring. Leaving the flags set would mirror it a
                // second time.
                mirrorX = mirrorY = false;
            }
        }
        if (source != &texture || !region.rotated) {
            // SDL stretches blended pictures pixel by pixel through its slowest general routine.
            const bool stretched = std::lround(dst.w) != src.w || std::lround(dst.h) != src.h;
            // The painter takes three corners, each as a target pixel with its texel: top-left,
            // top-right and bottom-left. If it declines by returning false, the blit below draws
            // the quad.
            if (painter_ && blend == BlendMode::Alpha && stretched && !mirrorX && !mirrorY) {
                const float right = float(src.x + src.w), bottom = float(src.y + src.h);
                if (painter_->drawQuad(*source, {{dst.x, dst.y}, {float(src.x), float(src.y)}},
                                       {{dst.x + dst.w, dst.y}, {right, float(src.y)}},
                                       {{dst.x, dst.y + dst.h}, {float(src.x), bottom}}, color, clipPixels()))
                    return;
            }
            blit(*source, src, dst, color,
                 (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0), blend);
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
        // For an image of 40 x 20 at the origin of a 100 x 100 sheet, u1 is 20 / 100 = 0.2 and v1
        // is 40 / 100 = 0.4. The quad's bottom edge then runs down the box, from (0, 0) to (0,
        // 0.4).
        v1 = (r.getMinY() + r.size.width) / th;
        uv[0] = {u0, v0};
        uv[1] = {u0, v1};
        uv[2] = {u1, v1};
        uv[3] = {u1, v0};
    }
    // A flip exchanges texture coordinates between corners and leaves the corners where they are,
    // so the quad's outline does not change.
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
    Color4B vertexColor = color;
    // The colour is scaled by the opacity only if the driver accepted the premultiplied mode. The
    // standard fallback multiplies by alpha itself, and scaling here as well would apply the
    // opacity twice.
    if (SDL_SetTextureBlendMode(sdlTex, sdlBlendMode(blend)) != 0) {
        SDL_SetTextureBlendMode(sdlTex, standardFallback(blend));
    } else if (isPremultiplied(blend)) {
        vertexColor = premultipliedColor(color);
    }
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels(world.apply(corners[i]));
        vertices[i] = {{p.x, p.y}, toSdl(vertexColor), uv[i]};
    }
    // Both triangles share the diagonal from bottom-left to top-right.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, sdlTex, vertices, 4, kIndices, 6);
}

// Draws an upright box of texels. Where the driver refuses the premultiplied factors, the mode is
// put together from up to two standard passes over variants of the picture.
void Renderer::blit(Texture& source, const SDL_Rect& src, const SDL_FRect& dst, const Color4B& color,
                    int flip, BlendMode blend) {
    auto copy = [&](Texture& picture, SDL_BlendMode mode, const Color4B& mod) {
        SDL_Texture* tex = picture.sdlTexture(renderer_);
        if (!tex || SDL_SetTextureBlendMode(tex, mode) != 0) return false;
        // Modulation stays on an SDL texture between draws, so it is set for every copy, even when
        // it is plain white.
        SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(tex, mod.a);
        if (flip == 0) {
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
        }
        return true;
    };
    switch (blend) {
        case BlendMode::Alpha: {
            // Opaque pixels at full opacity are copied: the software rasteriser spends most of a frame
            // blending, and blending an opaque pixel changes nothing. Stretched draws keep blending,
            // whose filtering path differs from the copy's.
            const bool opaque = color.a == 255 && std::lround(dst.w) == src.w &&
                                std::lround(dst.h) == src.h && source.isOpaque(src.x, src.y, src.w, src.h);
            copy(source, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, color);
            return;
        }
        case BlendMode::Additive:
            copy(source, SDL_BLENDMODE_ADD, color);
            return;
        case BlendMode::Premultiplied:
        case BlendMode::PremultipliedAdditive:
            // A refused blend mode makes copy return false before anything is drawn, so the
            // emulation below starts from an untouched target.
            if (copy(source, sdlBlendMode(blend), premultipliedColor(color))) return;
            break;
    }
    // No custom factors here (the software rasteriser). src + dst·(1−a) is dst darkened by a black
    // picture with the source's alpha, then the source's colours added at full strength.
    Texture* opaque = source.variant(Texture::Variant::OpaqueAlpha);
    Texture* silhouette =
        blend == BlendMode::Premultiplied ? source.variant(Texture::Variant::Silhouette) : nullptr;
    if (!opaque || (blend == BlendMode::Premultiplied && !silhouette)) {
        copy(source, standardFallback(blend), color);
        return;
    }
    // Darkening has to come first, or it would also darken the colours just added. At full
    // opacity, a texel of 100 with alpha 128 over 200 leaves about 200 · 127 / 255 = 100, and
    // adding 100 gives 200.
    if (silhouette) copy(*silhouette, SDL_BLENDMODE_BLEND, color);
    copy(*opaque, SDL_BLENDMODE_ADD, color);
}

// Works out the quad's pixel box inside the clip, resamples that part into the scratch texture and
// copies it one to one. It follows clipPixels, so during a damage pass only the current region is
// computed.
void Renderer::drawResampled(Texture& texture, const TextureRegion& region, const Rect& quad,
                             const AffineTransform& world, const Color4B& color, bool flipX, bool flipY,
                             BlendMode blend) {
    QuadResampler::Mapping mapping;
    mapping.box = region.rect;
    mapping.turned = region.rotated;
    mapping.flipX = flipX;
    mapping.flipY = flipY;
    mapping.bottomLeft = toPixels(world.apply(Vec2{quad.getMinX(), quad.getMinY()}));
    mapping.bottomRight = toPixels(world.apply(Vec2{quad.getMaxX(), quad.getMinY()}));
    mapping.topLeft = toPixels(world.apply(Vec2{quad.getMinX(), quad.getMaxY()}));
    // The transform is affine, so the quad is a parallelogram and its fourth corner follows from
    // the other three.
    const Vec2 topRight = mapping.bottomRight + (mapping.topLeft - mapping.bottomLeft);
    const float minX = std::min({mapping.bottomLeft.x, mapping.bottomRight.x, mapping.topLeft.x, topRight.x});
    const float maxX = std::max({mapping.bottomLeft.x, mapping.bottomRight.x, mapping.topLeft.x, topRight.x});
    const float minY = std::min({mapping.bottomLeft.y, mapping.bottomRight.y, mapping.topLeft.y, topRight.y});
    const float maxY = std::max({mapping.bottomLeft.y, mapping.bottomRight.y, mapping.topLeft.y, topRight.y});
    const Rect area = clipPixels();
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return;
    // Clamped to the area while still floats: a quad far off screen would overflow an int.
    const int x0 = int(std::clamp(std::floor(minX), area.getMinX(), area.getMaxX()));
    const int y0 = int(std::clamp(std::floor(minY), area.getMinY(), area.getMaxY()));
    const int x1 = int(std::clamp(std::ceil(maxX), area.getMinX(), area.getMaxX()));
    const int y1 = int(std::clamp(std::ceil(maxY), area.getMinY(), area.getMaxY()));
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0, h = y1 - y0;
    const SDL_FRect dst{float(x0), float(y0), float(w), float(h)};
    const SDL_Rect src{0, 0, w, h};
    // One resampled picture per pass, written straight into a scratch texture kept for these draws.
    // `tint` applies the colour while resampling; `mod` leaves it to SDL's blit.
    auto pass = [&](const Texture::Variant* variant, SDL_BlendMode mode, const Color4B& mod,
                    const Color4B* tint = nullptr) {
        texture.withPixels([&](const Texture::PixelView& pixels) {
            if (!ensureScratch(pixels.format, w, h)) return;
            void* out = nullptr;
            int pitch = 0;
            // Only the w x h corner of the scratch texture is locked and copied, as the texture
            // may be larger. Its old content does not matter, because resample clears the pixels
            // outside the quad.
            if (SDL_LockTexture(scratch_, &src, &out, &pitch) != 0) return;
            const bool drawn = QuadResampler::resample(pixels, mapping, x0, y0, w, h,
                                                       static_cast<uint8_t*>(out), pitch, variant, tint);
            SDL_UnlockTexture(scratch_);
            if (!drawn) return;
            SDL_SetTextureBlendMode(scratch_, mode);
            SDL_SetTextureColorMod(scratch_, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(scratch_, mod.a);
            SDL_RenderCopyF(renderer_, scratch_, &src, &dst);
        });
    };
    switch (blend) {
        case BlendMode::Alpha:
            // A blended blit with a colour or opacity goes through SDL's generic per-pixel blitter,
            // several times slower than its plain one (the fever's translucent sweeping lights).
            pass(nullptr, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, &color);
            break;
        case BlendMode::Additive:
            pass(nullptr, SDL_BLENDMODE_ADD, color);
            break;
        // The same two steps as in blit: the black silhouette darkens what is there, then the fall
        // through adds the colours. PremultipliedAdditive needs only the second step.
        case BlendMode::Premultiplied: {
            const Texture::Variant silhouette = Texture::Variant::Silhouette;
            pass(&silhouette, SDL_BLENDMODE_BLEND, color);
            [[fallthrough]];
        }
        case BlendMode::PremultipliedAdditive: {
            const Texture::Variant opaque = Texture::Variant::OpaqueAlpha;
            pass(&opaque, SDL_BLENDMODE_ADD, color);
            break;
        }
    }
}

// Reuses the scratch texture while the format matches and it is large enough. It grows per side
// and does not shrink: 300 x 50 after 100 x 200 makes 300 x 200, so quads of changing shape soon
// stop causing new textures. After a failed creation scratch_ is null and the next call tries
// again.
bool Renderer::ensureScratch(uint32_t format, int width, int height) {
    if (scratch_ && scratchFormat_ == format && scratchWidth_ >= width && scratchHeight_ >= height)
        return true;
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratchWidth_ = std::max({width, scratchWidth_, 64});
    scratchHeight_ = std::max({height, scratchHeight_, 64});
    scratchFormat_ = format;
    scratch_ =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, scratchWidth_, scratchHeight_);
    return scratch_ != nullptr;
}

void Renderer::drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B& color,
                             BlendMode blend) {
    if (color.a == 0 || quad.size.width <= 0 || quad.size.height <= 0 || isClipEmpty() ||
        !cornersInRange(quad, world))
        return;
    const uint64_t hash = fingerprinting_ || drawingDamage_ ? drawHash(nullptr, nullptr, quad, world, color) : 0;
    if (fingerprinting_) {
        const bool additive = blend == BlendMode::Additive || blend == BlendMode::PremultipliedAdditive;
        // Without a texture to ask, full alpha is enough to hide what lies below, except in the
        // additive modes, which keep it visible.
        recordDraw(hash, quad, world, color.a == 255 && !additive);
        return;
    }
    forEachDamage(hash, quad, world, [&] { drawSolidRectNow(quad, world, color, blend); });
}

void Renderer::drawSolidRectNow(const Rect& quad, const AffineTransform& world, const Color4B& color,
                                BlendMode blend) {
    ++drawCalls_;
    // A flat colour is the same picture straight or premultiplied.
    const bool additive = blend == BlendMode::Additive || blend == BlendMode::PremultipliedAdditive;
    SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    if (world.b == 0.0f && world.c == 0.0f) {
        Vec2 p0 = toPixels(world.apply(Vec2{quad.getMinX(), quad.getMaxY()}));
        Vec2 p1 = toPixels(world.apply(Vec2{quad.getMaxX(), quad.getMinY()}));
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                      std::fabs(p1.y - p0.y)};
        // Translucent fills on the screen (not render targets: the painter's fill leaves them opaque).
        if (painter_ && !additive && color.a < 255 && !view_.target &&
            painter_->fillRect({dst.x, dst.y, dst.w, dst.h}, color, clipPixels()))
            return;
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
    } else {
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
    // The other draws leave SDL's draw blend mode at BLEND, so additive is undone here. The
    // painter's early return above needs no such step, as it is not taken for additive fills.
    if (additive) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The points are fractions of the quad, (0, 0) being its bottom-left and (1, 1) its top-right.
// They should stay in that range, because damage is worked out from the quad alone.
void Renderer::drawTextureFan(Texture& texture, const TextureRegion& region, const Rect& quad,
                              const AffineTransform& world, const Color4B& color,
                              const std::vector<Vec2>& unitPoints) {
    if (color.a == 0 || unitPoints.size() < 3 || isClipEmpty() || !cornersInRange(quad, world)) return;
    uint64_t hash = 0;
    if (fingerprinting_ || drawingDamage_) {
        hash = drawHash(&texture, &region, quad, world, color);
        // A fan can change its shape inside an unchanged quad, as a sweeping dial does, so the
        // points are part of what identifies the draw.
        for (const Vec2& point : unitPoints) mix(hash, point);
    }
    if (fingerprinting_) {
        recordDraw(hash, quad, world);
        return;
    }
    forEachDamage(hash, quad, world,
                  [&] { drawTextureFanNow(texture, region, quad, world, color, unitPoints); });
}

void Renderer::drawTextureFanNow(Texture& texture, const TextureRegion& region, const Rect& quad,
                                 const AffineTransform& world, const Color4B& color,
                                 const std::vector<Vec2>& unitPoints) {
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
            // Texture rows run downwards and u.y upwards, hence 1 - u.y: a point at u.y = 1 takes
            // the region's first row. In the turned case below, u.y runs across the box and u.x
            // down it.
            uv = {(r.getMinX() + u.x * r.size.width) / tw, (r.getMinY() + (1.0f - u.y) * r.size.height) / th};
        } else {
            uv = {(r.getMinX() + u.y * r.size.height) / tw, (r.getMinY() + u.x * r.size.width) / th};
        }
        vertices.push_back({{p.x, p.y}, toSdl(color), uv});
    }
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_BLEND);
    std::vector<int> indices;
    // Every triangle starts at the first point: five points give (0,1,2), (0,2,3) and (0,3,4). The
    // outline must therefore be fully visible from that point, as with a pie's centre.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.insert(indices.end(), {0, int(i), int(i + 1)});
    }
    SDL_RenderGeometry(renderer_, sdlTex, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
}

// Takes a rectangle in design units and stacks it in pixels. Each call needs its popClip, even
// when the resulting clip is empty.
void Renderer::pushClip(const Rect& worldRect) {
    Vec2 p0 = toPixels({worldRect.getMinX(), worldRect.getMaxY()});
    Vec2 p1 = toPixels({worldRect.getMaxX(), worldRect.getMinY()});
    // Whole pixels: a clip edge that lands inside a pixel keeps that pixel out.
    float x0 = std::ceil(p0.x - 0.001f), y0 = std::ceil(p0.y - 0.001f);
    // Edges at 10.4 and 20.7 keep the pixels 11 to 20. The 0.001 absorbs float error: without it,
    // an edge computed as 10.0005 would round up to 11 and lose a column.
    float x1 = std::floor(p1.x + 0.001f), y1 = std::floor(p1.y + 0.001f);
    Rect pixels{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    // A clip that is not a finite rectangle shows nothing (and never reaches the int clip of SDL).
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        pixels = {0, 0, 0, 0};
    Rect full{0, 0, float(view_.pixelWidth), float(view_.pixelHeight)};
    Rect outer = view_.clips.empty() ? full : view_.clips.back();
    // The stored clip is already cut by the one around it, so the top of the stack alone is the
    // full clip and nesting can only shrink it.
    view_.clips.push_back(intersect(outer, pixels));
    if (fingerprinting_) {
        mix(fingerprint_, view_.clips.back());
        return;
    }
    applyClip();
}

void Renderer::popClip() {
    // A pop without a push leaves the stack empty, which means the whole view.
    if (!view_.clips.empty()) view_.clips.pop_back();
    if (fingerprinting_) {
        mix(fingerprint_, view_.clips.size());
        return;
    }
    applyClip();
}

// The clip in design units with y upwards, the reverse of pushClip's conversion. Because of the
// rounding there, it can be slightly smaller than the rectangle that was pushed.
Rect Renderer::currentClip() const {
    if (view_.clips.empty()) return {0, 0, view_.designSize.width, view_.designSize.height};
    const Rect& px = view_.clips.back();
    float s = view_.scale;
    return {px.getMinX() / s, view_.designSize.height - px.getMaxY() / s, px.size.width / s,
            px.size.height / s};
}

// The pixels that may be written right now: the clip, and within a damage pass only its part in
// the current region. Code that writes pixels on its own must keep to this, not to currentClip.
Rect Renderer::clipPixels() const {
    const Rect clip =
        view_.clips.empty() ? Rect{0, 0, float(view_.pixelWidth), float(view_.pixelHeight)} : view_.clips.back();
    return activeDamage_ ? intersect(clip, *activeDamage_) : clip;
}

// Looks at the clip stack only and not at the current damage region, so both passes get the same
// answer.
bool Renderer::isClipEmpty() const {
    return !view_.clips.empty() &&
           (view_.clips.back().size.width <= 0 || view_.clips.back().size.height <= 0);
}

void Renderer::applyClip() const {
    if (view_.clips.empty() && !activeDamage_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect c = clipPixels();
    SDL_Rect rect{int(c.origin.x), int(c.origin.y), int(c.size.width), int(c.size.height)};
    // An empty clip is passed as an empty rectangle. A null pointer would lift the clip and show
    // everything.
    if (rect.w <= 0 || rect.h <= 0) rect = {0, 0, 0, 0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

// Draws go into `target` until popTarget, in a design space of their own. When it returns false
// nothing was pushed, and popTarget must not be called or it would take an outer view off the
// stack.
bool Renderer::pushTarget(Texture& target, const Size& designSize) {
    SDL_Texture* sdlTex = target.sdlTexture(renderer_);
    if (!sdlTex || !target.isRenderTarget() || designSize.width <= 0 || designSize.height <= 0) return false;
    if (fingerprinting_) {
        // What is drawn into a target shows wherever the target is drawn: no telling which part.
        mix(fingerprint_, target.contentSerial());
        mix(fingerprint_, designSize);
        quadsComparable_ = false;
    } else {
        if (SDL_SetRenderTarget(renderer_, sdlTex) != 0) return false;
        // The texture's content is about to change, so later draws that show it get a new hash and
        // count as changed.
        target.renewContentSerial();
    }
    savedViews_.push_back(view_);
    // Starts from an empty view, since the outer clips are in the pixels of another target and
    // mean nothing here.
    view_ = View{};
    view_.target = sdlTex;
    view_.pixelWidth = target.pixelWidth();
    view_.pixelHeight = target.pixelHeight();
    view_.scale = float(target.pixelWidth()) / designSize.width;
    view_.designSize = designSize;
    if (!fingerprinting_) applyClip();
    return true;
}

void Renderer::popTarget() {
    if (savedViews_.empty()) return;
    view_ = savedViews_.back();
    savedViews_.pop_back();
    if (fingerprinting_) {
        mix(fingerprint_, savedViews_.size());
        return;
    }
    // The restored view names its own target, so nested targets return to the one around them and
    // not straight to the screen. The clip is then set again from that view's stack.
    SDL_SetRenderTarget(renderer_, view_.target);
    applyClip();
}

}  // namespace engine
