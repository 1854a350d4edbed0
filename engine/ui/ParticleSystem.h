#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Plist.h"
#include "engine/render/Texture.h"

namespace engine {

// A particle emitter read from the common particle-designer property list: gravity mode (emitterType 0)
// or radius mode (1), sizes, spins and colours with their variances, the blend factors, and the
// texture by file name next to the definition or embedded in it (`textureImageData`: base64 of a PNG
// or TIFF, usually gzip'd). Particles live in the emitter's own space. Emission runs for `duration`
// seconds (-1: for ever); addParticles emits on demand even when the emitter is stopped.
class ParticleSystem : public Node {
  public:
    struct Config {
        int maxParticles = 100;
        float duration = -1;
        float life = 1, lifeVar = 0;
        float angle = 90, angleVar = 0;
        float speed = 0, speedVar = 0;
        Vec2 sourceVar;
        Vec2 gravity;
        float radialAccel = 0, radialAccelVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        float startSize = 10, startSizeVar = 0, endSize = -1, endSizeVar = 0;  // endSize -1: same as start
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
        Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
        int emitterType = 0;  // 0 gravity, 1 radius
        float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        BlendMode blend = BlendMode::Alpha;
        std::string textureFile;
        std::string textureImageData;
    };

    // Each particle lives life ± lifeVar seconds, never less than this.
    static constexpr float kShortestLife = 1.0f / 1000.0f;
    // The mean of those lives: the emission rate is maxParticles over it, so that a steady emitter
    // keeps its whole pool alive.
    static float meanLife(float life, float lifeVar);

    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    static RefPtr<ParticleSystem> createWithConfig(const Config& config, RefPtr<Texture> texture);
    using Node::init;
    bool init(const std::string& plistFile);
    bool initWithConfig(const Config& config, RefPtr<Texture> texture);
    static bool readConfig(const PlistValue& plist, Config& out);

    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return config_.maxParticles; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setBlendMode(BlendMode mode) { config_.blend = mode; }
    BlendMode getBlendMode() const { return config_.blend; }
    Texture* getTexture() const { return texture_.get(); }

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    // Emits up to `count` particles now (capped by the total).
    void addParticles(int count);
    int getParticleCount() const { return int(particles_.size()); }
    const Config& getConfig() const { return config_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

  private:
    struct Particle {
        Vec2 pos, dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
        float timeToLive = 0;
    };
    void emitOne();
    static RefPtr<Texture> textureFor(const std::string& plistFile, const Config& config);

    Config config_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace engine
