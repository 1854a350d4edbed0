/*
 * Lets nodes be drawn into a texture that a child sprite then shows. The texture is made on the
 * first beginWithClear, because only then is a renderer known, and is made again when a different
 * renderer comes along. renderNode wraps begin, visit and end for one node; saveToFile binds the
 * finished texture once more to read its pixels back.
 */
#include "engine/render/RenderTexture.h"

#include <SDL.h>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // Checks the name part by part between slashes. The `<=` gives a trailing slash its own empty
    // last part, so "shots/" is refused like "a//b.png", while "shots/a.png" passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == ".." || part.empty()) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}
}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    return engine::create<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    setContentSize({float(width), float(height)});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool RenderTexture::ensureTexture(Renderer& renderer) {
    if (texture_ && owner_ == &renderer) return true;
    // Pixels per design unit, rounded to a whole number of at least 1: at 1.6 a 320 by 200 node
    // gets a 640 by 400 texture.
    int scale = std::max(1, int(renderer.pixelsPerUnit() + 0.5f));
    texture_ = Texture::createRenderTarget(renderer.sdl(), width_ * scale, height_ * scale);
    owner_ = &renderer;
    if (!texture_) return false;
    if (sprite_) removeChild(sprite_.get());
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    // The size is set in design units, so the extra pixels add sharpness and not size.
    sprite_->setContentSize(getContentSize());
    sprite_->setPosition(width_ * 0.5f, height_ * 0.5f);
    addChild(sprite_);
    return true;
}

bool RenderTexture::beginWithClear(Renderer& renderer, const Color4B& clearColor) {
    // A second begin before end() is refused.
    if (active_ || !ensureTexture(renderer)) return false;
    if (!renderer.pushTarget(*texture_, getContentSize())) return false;
    renderer.clear(clearColor);
    active_ = &renderer;
    return true;
}

void RenderTexture::end() {
    if (!active_) return;
    active_->popTarget();
    active_ = nullptr;
}

bool RenderTexture::renderNode(Node& node, const Color4B& clearColor) {
    Renderer* renderer = Renderer::current();
    if (!renderer) {
        log("RenderTexture: no renderer");
        return false;
    }
    return renderNode(*renderer, node, clearColor);
}

bool RenderTexture::renderNode(Renderer& renderer, Node& node, const Color4B& clearColor) {
    if (!beginWithClear(renderer, clearColor)) return false;
    // Only the parent's transform is passed, since the visit adds the node's own.
    AffineTransform parentToWorld =
        node.getParent() ? node.getParent()->getNodeToWorldTransform() : AffineTransform{};
    // Drawing this render texture into itself would read the pixels it is writing.
    bool selfVisible = sprite_ && sprite_->isVisible();
    if (sprite_) sprite_->setVisible(false);
    node.visit(renderer, parentToWorld);
    if (sprite_) sprite_->setVisible(selfVisible);
    end();
    return true;
}

bool RenderTexture::saveToFile(const std::string& fileName, SaveCallback callback) {
    // Needs an earlier successful begin, which creates the texture and notes its renderer.
    if (!texture_ || !owner_) {
        log("RenderTexture::saveToFile: nothing rendered yet");
        return false;
    }
    if (!isSafeRelativeName(fileName)) {
        logf("RenderTexture::saveToFile: refusing file name \"%s\"", fileName.c_str());
        return false;
    }
    std::string fullPath = FileUtils::getInstance().getWritablePath() + fileName;
    // Reading back takes the pixels of the bound target, so the texture is bound for the read and
    // released before any result is checked.
    if (!owner_->pushTarget(*texture_, getContentSize())) return false;
    SDL_Surface* pixels =
        sdl::readRendererPixels(owner_->sdl(), texture_->pixelWidth(), texture_->pixelHeight());
    owner_->popTarget();
    bool ok = pixels && sdl::savePng(pixels, fullPath);
    if (pixels) SDL_FreeSurface(pixels);
    if (!ok) return false;
    // Runs before saveToFile returns, on the caller's stack.
    if (callback) callback(this, fullPath);
    return true;
}

}  // namespace engine
