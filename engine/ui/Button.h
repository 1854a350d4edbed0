#pragma once

#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A push button with normal, pressed and disabled images and an optional title. Its content size is
// the normal image's (or the one set); the hit area is that rectangle. A missing pressed or disabled
// image falls back to the normal one (pressed then shrinks a little, disabled greys out).
class Button : public Widget {
  public:
    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = {},
                                 const std::string& disabled = {},
                                 TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureResType type);

    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontName);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    Label* getTitleLabel() const { return title_.get(); }

    void setContentSize(const Size& size) override;

    // Which image shows now (tests and the gallery).
    enum class State { NORMAL, PRESSED, DISABLED };
    State getDisplayedState() const { return state_; }

  protected:
    void onPressStateChanged() override;

  private:
    bool loadInto(RefPtr<Sprite>& slot, const std::string& name, TextureResType type);
    void layoutChildren();
    void ensureTitle();

    RefPtr<Sprite> normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleFont_ = "fonts/FOT-RodinNTLGPro-B.ttf";
    float titleSize_ = 24.0f;
    Color3B titleColor_ = Color3B::white();
    bool customSize_ = false;
    State state_ = State::NORMAL;
};

}  // namespace engine::ui
