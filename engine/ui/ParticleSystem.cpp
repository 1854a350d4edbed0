/*
 * Simulates a particle effect read from a plist and draws one quad per live particle. readConfig
 * and textureFor prepare the settings and image, and initWithConfig derives the emission rate from
 * them. On each update, emitOne creates particles with random starting values and precomputed
 * per-second changes; all particles are then moved and the expired ones removed. Positions are in
 * node space around the centre of the content size.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/Base64.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Inflate.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// A random factor for variances: base + var * spread() lies between base - var and base + var.
// Each call advances the shared effects generator, so the number and order of calls affect all
// values after it.
float spread() {
    return float(effectsRandom().nextDouble(-1.0, 1.0));
}
float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Builds the keys from the prefix, such as "startColorRed". A missing channel takes its own
// fallback, and emitOne clamps the values to 0..1 later.
Color4F colorFrom(const PlistValue& p, const char* prefix, Color4F fallback) {
    std::string base(prefix);
    return {float(p.numberFor(base + "Red", fallback.r)), float(p.numberFor(base + "Green", fallback.g)),
            float(p.numberFor(base + "Blue", fallback.b)), float(p.numberFor(base + "Alpha", fallback.a))};
}

}  // namespace

// Returns false when the plist is not a particle definition or a checked number is out of range. A
// bad number is replaced by its fallback and reading goes on, so one run logs every bad entry that
// `num` meets.
bool ParticleSystem::readConfig(const PlistValue& p, Config& c) {
    if (!p.isDict() || !p.find("maxParticles")) return false;
    // No value of a real effect comes near this; inf or 1e39 would break the integer and float maths.
    constexpr double kLargest = 1.0e7;
    bool inRange = true;
    auto num = [&](const char* key, float fallback) {
        const double v = p.numberFor(key, fallback);
        // Tested as a double, before the conversion to float. NaN fails the comparison too and is
        // rejected.
        if (std::fabs(v) <= kLargest) return float(v);
        logf("ParticleSystem: \"%s\" = %g is out of range", key, v);
        inRange = false;
        return fallback;
    };
    // The conversion to int relies on the limit in `num`. The upper bound also caps the memory
    // that initWithConfig reserves.
    c.maxParticles = std::clamp(int(num("maxParticles", 100)), 0, 10000);
    // A negative duration means the effect emits until it is stopped.
    c.duration = num("duration", -1);
    c.life = num("particleLifespan", 1);
    // Made positive because meanLife needs lo <= hi. The other variances may keep their sign, as
    // spread() is symmetric.
    c.lifeVar = std::fabs(num("particleLifespanVariance", 0));
    c.angle = num("angle", 90);
    c.angleVar = num("angleVariance", 0);
    c.speed = num("speed", 0);
    c.speedVar = num("speedVariance", 0);
    c.sourceVar = {num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0)};
    c.gravity = {num("gravityx", 0), num("gravityy", 0)};
    c.radialAccel = num("radialAcceleration", 0);
    c.radialAccelVar = num("radialAccelVariance", 0);
    c.tangentialAccel = num("tangentialAcceleration", 0);
    c.tangentialAccelVar = num("tangentialAccelVariance", 0);
    c.startSize = num("startParticleSize", 10);
    c.startSizeVar = num("startParticleSizeVariance", 0);
    // A negative end size makes particles keep the size they start with.
    c.endSize = num("finishParticleSize", -1);
    c.endSizeVar = num("finishParticleSizeVariance", 0);
    c.startSpin = num("rotationStart", 0);
    c.startSpinVar = num("rotationStartVariance", 0);
    c.endSpin = num("rotationEnd", 0);
    c.endSpinVar = num("rotationEndVariance", 0);
    c.startColor = colorFrom(p, "startColor", {1, 1, 1, 1});
    c.startColorVar = colorFrom(p, "startColorVariance", {0, 0, 0, 0});
    c.endColor = colorFrom(p, "finishColor", {1, 1, 1, 0});
    c.endColorVar = colorFrom(p, "finishColorVariance", {0, 0, 0, 0});
    // Type 1 moves particles on a circle around the centre; any other value counts as 0, motion by
    // speed and acceleration.
    c.emitterType = int(num("emitterType", 0)) == 1 ? 1 : 0;
    c.maxRadius = num("maxRadius", 0);
    c.maxRadiusVar = num("maxRadiusVariance", 0);
    c.minRadius = num("minRadius", 0);
    c.minRadiusVar = num("minRadiusVariance", 0);
    c.rotatePerSecond = num("rotatePerSecond", 0);
    c.rotatePerSecondVar = num("rotatePerSecondVariance", 0);
    c.textureFile = p.stringFor("textureFileName");
    c.textureImageData = p.stringFor("textureImageData");
    const int source = int(num("blendFuncSource", 0x0302)),
              destination = int(num("blendFuncDestination", 0x0303));
    if (auto mode = blendModeFromFactors(source, destination)) {
        c.blend = *mode;
    } else {
        // Other pairs (multiply, screen...) are rare in particle files; keep the closest of ours.
        c.blend = destination == 1 ? BlendMode::Additive : BlendMode::Alpha;
        logf("ParticleSystem: blend factors %d/%d drawn as %s", source, destination,
             destination == 1 ? "additive" : "alpha");
    }
    return inRange;
}

// Average lifetime as emitOne produces it, including its floor at kShortestLife. Using plain
// `life` would give too high an emission rate when the variance reaches below the floor.
float ParticleSystem::meanLife(float life, float lifeVar) {
    const float lo = life - lifeVar, hi = life + lifeVar;
    if (lo >= kShortestLife) return life;
    if (hi <= kShortestLife) return kShortestLife;
    // Uniform on [lo, hi], the part below the floor counted at the floor.
    const float e = kShortestLife;
    // The first term is the floor times the length below it, the second the integral of x from the
    // floor to hi. With life 1, variance 2 and a floor close to 0, the range is -1 to 3 and the
    // mean about 4.5 / 4 = 1.125. Here lo < e < hi, so the divisor is positive.
    return (e * (e - lo) + (hi * hi - e * e) * 0.5f) / (hi - lo);
}

// Tries the named file next to the plist, then the name by itself, then the image embedded in the
// plist. Returns null if none of them works.
RefPtr<Texture> ParticleSystem::textureFor(const std::string& plistFile, const Config& config) {
    auto& cache = TextureCache::getInstance();
    auto& files = FileUtils::getInstance();
    Texture* texture = nullptr;
    // A name containing ".." is not looked up; the embedded image is tried instead.
    if (!config.textureFile.empty() && config.textureFile.find("..") == std::string::npos) {
        auto slash = plistFile.rfind('/');
        // For "fx/fire.plist" and "dot.png" this is "fx/dot.png".
        const std::string sibling = slash == std::string::npos
                                        ? config.textureFile
                                        : plistFile.substr(0, slash + 1) + config.textureFile;
        for (const std::string& name : {sibling, config.textureFile}) {
            texture = cache.getTextureForKey(name);
            if (!texture && !files.fullPathForFilename(name).empty()) texture = cache.addImage(name);
            if (texture) break;
        }
    }
    if (!texture && !config.textureImageData.empty()) {
        // Keyed by the definition's resolved path, so systems made from the same file share one
        // decoded image.
        const std::string key = files.fullPathForFilename(plistFile) + "#textureImageData";
        texture = cache.getTextureForKey(key);
        if (!texture) {
            // Editors write a gzip'd PNG or TIFF; some write it unpacked.
            constexpr size_t kLargestImage = 64u << 20;
            std::optional<std::vector<uint8_t>> bytes = decodeBase64(config.textureImageData);
            // The limit bounds the unpacked size, so a small input cannot grow without end. A
            // failure leaves `bytes` empty and is logged below.
            if (bytes && looksDeflated(*bytes)) bytes = inflateBytes(*bytes, kLargestImage);
            if (!bytes) {
                logf("ParticleSystem %s: textureImageData is not valid base64 / gzip", plistFile.c_str());
            } else if (RefPtr<Texture> decoded = Texture::createWithSurface(sdl::loadImageRgba(
                           bytes->data(), bytes->size(), plistFile + " textureImageData"))) {
                // Has to happen before `decoded` goes out of scope: from then on the cache's
                // reference keeps the raw pointer valid.
                cache.addTexture(key, decoded);
                texture = decoded.get();
            }
        }
    }
    // Premultiplying factors (source ONE) expect texels that carry their alpha; our images are straight.
    if (texture &&
        (config.blend == BlendMode::Premultiplied || config.blend == BlendMode::PremultipliedAdditive)) {
        // If there is no premultiplied variant, the straight texture is used.
        if (Texture* premultiplied = texture->variant(Texture::Variant::Premultiplied))
            texture = premultiplied;
    }
    return texture;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    return engine::create<ParticleSystem>(plistFile);
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const Config& config, RefPtr<Texture> texture) {
    RefPtr<ParticleSystem> system(new ParticleSystem());
    return system->initWithConfig(config, std::move(texture)) ? system : nullptr;
}

// A bad definition makes this fail, but a missing texture does not.
bool ParticleSystem::init(const std::string& plistFile) {
    auto plist = loadPlistFile(plistFile);
    Config config;
    if (!plist || !readConfig(*plist, config)) {
        logf("ParticleSystem: %s is not a particle definition", plistFile.c_str());
        return false;
    }
    RefPtr<Texture> texture = textureFor(plistFile, config);
    if (!texture) logf("ParticleSystem %s: no texture; drawing plain squares", plistFile.c_str());
    return initWithConfig(config, texture);
}

bool ParticleSystem::initWithConfig(const Config& config, RefPtr<Texture> texture) {
    config_ = config;
    texture_ = std::move(texture);
    setAnchorPoint({0.5f, 0.5f});
    // The rate that keeps about maxParticles alive: 100 particles living 2 seconds on average need
    // 50 per second.
    emissionRate_ = float(config_.maxParticles) / meanLife(config_.life, config_.lifeVar);
    particles_.reserve(size_t(config_.maxParticles));
    return true;
}

// Surplus particles are dropped from the end of the list, the newest first. The emission rate
// stays as it was.
void ParticleSystem::setTotalParticles(int count) {
    config_.maxParticles = std::max(0, count);
    if (int(particles_.size()) > config_.maxParticles) particles_.resize(size_t(config_.maxParticles));
}

// Ends emission only; living particles go on until their time is up.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Emits at once, whatever the rate or active state, but stays within maxParticles.
void ParticleSystem::addParticles(int count) {
    for (int i = 0; i < count && int(particles_.size()) < config_.maxParticles; ++i) emitOne();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emitOne() {
    const Config& c = config_;
    Particle p;
    // The floor keeps the divisions by `life` below from dividing by zero or a negative number.
    p.timeToLive = std::max(kShortestLife, c.life + c.lifeVar * spread());
    Size size = getContentSize();
    p.pos = {size.width * 0.5f + c.sourceVar.x * spread(), size.height * 0.5f + c.sourceVar.y * spread()};
    auto jitter = [](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * spread()), clamp01(base.g + var.g * spread()),
                       clamp01(base.b + var.b * spread()), clamp01(base.a + var.a * spread())};
    };
    p.color = jitter(c.startColor, c.startColorVar);
    Color4F end = jitter(c.endColor, c.endColorVar);
    const float life = p.timeToLive;
    // Change per second: alpha going from 1 to 0 over 2 seconds is -0.5.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    float endSize = c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * spread());
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = c.startSpin + c.startSpinVar * spread();
    p.deltaRotation = (c.endSpin + c.endSpinVar * spread() - p.rotation) / life;
    float angle = radians(c.angle + c.angleVar * spread());
    if (c.emitterType == 0) {
        float speed = c.speed + c.speedVar * spread();
        p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * spread();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * spread();
    } else {
        p.radius = c.maxRadius + c.maxRadiusVar * spread();
        float endRadius = c.minRadius + c.minRadiusVar * spread();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // Held in radians, because update adds it to p.angle, which is in radians.
        p.degreesPerSecond = radians(c.rotatePerSecond + c.rotatePerSecondVar * spread());
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    if (active_ && emissionRate_ > 0) {
        // Seconds between particles. At 50 per second this is 0.02, so a step of 0.05 emits two
        // and carries 0.01 over to the next update.
        float rate = 1.0f / emissionRate_;
        emitCounter_ += dt;
        while (int(particles_.size()) < config_.maxParticles && emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        // Time spent at the limit is discarded; otherwise it would build up and be released as a
        // burst once particles expire.
        if (int(particles_.size()) >= config_.maxParticles) emitCounter_ = 0;
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    Size size = getContentSize();
    Vec2 centre{size.width * 0.5f, size.height * 0.5f};
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // Expired particles are left as they are and erased together after the loop, which must
        // not change the vector while walking it.
        if (p.timeToLive <= 0) continue;
        if (config_.emitterType == 0) {
            Vec2 offset = p.pos - centre;
            float len = offset.length();
            // A particle exactly at the centre has no direction, so it gets neither radial nor
            // tangential acceleration.
            Vec2 radial = len > 0 ? offset / len : Vec2{};
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = config_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            // Velocity is updated first, and the position then uses the new velocity.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Replaces the position set by emitOne. The minus signs place angle 0 to the left:
            // with radius 10, at centre.x - 10.
            p.pos = centre + Vec2{-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                   clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // Keeps the survivors in order, so particles do not swap places in front of each other.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 0; }),
                     particles_.end());
    // Must stay the last statement: leaving the parent may release the last reference to this
    // object.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.0f;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        // Particle colours run 0..1 and the tint 0..255, so the product is already a byte value,
        // rounded down: 0.5 with tint 255 gives 127.
        Color4B color{uint8_t(p.color.r * tint.r), uint8_t(p.color.g * tint.g), uint8_t(p.color.b * tint.b),
                      uint8_t(p.color.a * 255.0f * opacity)};
        AffineTransform local = AffineTransform::translation(p.pos.x, p.pos.y)
                                    .multiply(AffineTransform::rotationClockwise(p.rotation));
        // Rotation applies before translation and the quad is centred on the origin, so each
        // particle turns about its own middle.
        AffineTransform at = world.multiply(local);
        Rect quad{-p.size * 0.5f, -p.size * 0.5f, p.size, p.size};
        if (texture_) {
            Renderer::TextureRegion region{
                {0, 0, float(texture_->pixelWidth()), float(texture_->pixelHeight())}, false};
            renderer.drawTexture(*texture_, region, quad, at, color, false, false, config_.blend);
        } else {
            renderer.drawSolidRect(quad, at, color, config_.blend);
        }
    }
}

}  // namespace engine
