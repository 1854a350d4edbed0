/*
 * Builds a node tree from the JSON of one layout, one recursive call per node. For each object the
 * name and type are read, a node of that type is made, the members common to nodes are applied,
 * and then the children are built and attached. The small readers share a rule: a missing member
 * is good and leaves the caller's default, a wrong one is reported through the fail callback and
 * returns false. Callers turn that into null at once, so one bad member discards the whole tree.
 * Embedded layouts are fetched through a second callback.
 */
#include "engine/layout/LayoutNodeFactory.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace engine {

namespace {
// Counts nesting inside one file, starting from 0 at its root, so 64 levels of children pass and
// the next is refused; it bounds the recursion of build.
constexpr int kMaxDepth = 64;
// Far above what a screen uses; the font library is handed these as pixel sizes.
constexpr int kLargestOutline = 32;
constexpr float kLargestFontSize = 512;

ui::TextureResType resType(const std::string& value) {
    return value == "file" ? ui::TextureResType::LOCAL : ui::TextureResType::PLIST;
}

// An unknown word falls back to LEFT with no error; vAlign does the same with TOP.
TextHAlignment hAlign(const std::string& v) {
    return v == "center"  ? TextHAlignment::CENTER
           : v == "right" ? TextHAlignment::RIGHT
                          : TextHAlignment::LEFT;
}
TextVAlignment vAlign(const std::string& v) {
    return v == "center"   ? TextVAlignment::CENTER
           : v == "bottom" ? TextVAlignment::BOTTOM
                           : TextVAlignment::TOP;
}
}  // namespace

// Returns false so that a reader can report and leave in one statement. With where_ set to "title"
// the message reads: node "title": "size" cannot be negative.
bool LayoutNodeFactory::fail(const std::string& what) {
    fail_(where_.empty() ? what : "node \"" + where_ + "\": " + what);
    return false;
}

// Gives false and leaves out untouched for a non-number or a value beyond the limit. The test is
// made on the double, because converting one too large for a float is undefined.
bool layoutNumber(const rapidjson::Value& v, float& out) {
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    // NaN fails both comparisons.
    if (!(d >= -kLargestLayoutNumber && d <= kLargestLayoutNumber)) return false;
    out = float(d);
    return true;
}

bool LayoutNodeFactory::number(const rapidjson::Value& o, const char* key, float& out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsNumber()) return fail(std::string("\"") + key + "\" must be a number");
    if (!layoutNumber(o[key], out)) return fail(std::string("\"") + key + "\" is out of range");
    return true;
}

// IsInt takes whole numbers written without a fraction: 3 passes, 3.0 and values beyond 32 bits do
// not. Narrower ranges are for the callers to test.
bool LayoutNodeFactory::integer(const rapidjson::Value& o, const char* key, int& out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsInt()) return fail(std::string("\"") + key + "\" must be a whole number");
    out = o[key].GetInt();
    return true;
}

bool LayoutNodeFactory::boolean(const rapidjson::Value& o, const char* key, bool& out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsBool()) return fail(std::string("\"") + key + "\" must be true or false");
    out = o[key].GetBool();
    return true;
}

bool LayoutNodeFactory::text(const rapidjson::Value& o, const char* key, std::string& out) {
    if (!o.HasMember(key)) return true;
    if (!o[key].IsString()) return fail(std::string("\"") + key + "\" must be a string");
    out = o[key].GetString();
    return true;
}

// The text comes straight from key or, through the resolver, from byKey. With neither given, out
// keeps its default. The key is resolved while building, so the widget is handed the finished
// text.
bool LayoutNodeFactory::shownText(const rapidjson::Value& o, const char* key, const char* byKey,
                                  std::string& out) {
    if (!o.HasMember(byKey)) return text(o, key, out);
    if (o.HasMember(key))
        return fail(std::string("\"") + key + "\" and \"" + byKey + "\" cannot both be given");
    if (!o[byKey].IsString() || o[byKey].GetStringLength() == 0)
        return fail(std::string("\"") + byKey + "\" must be a key");
    out = LayoutLoader::resolveText(o[byKey].GetString());
    return true;
}

// One number stands for both: "scale": 2 gives x = 2 and y = 2. If only the second number of an
// array is out of range, x has already been changed, so on false the caller must use neither.
bool LayoutNodeFactory::pair(const rapidjson::Value& o, const char* key, float& x, float& y) {
    if (!o.HasMember(key)) return true;
    const auto& v = o[key];
    if (v.IsNumber()) {
        if (!layoutNumber(v, x)) return fail(std::string("\"") + key + "\" is out of range");
        y = x;
        return true;
    }
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
        return fail(std::string("\"") + key + "\" must be [x, y]");
    }
    if (!layoutNumber(v[0], x) || !layoutNumber(v[1], y))
        return fail(std::string("\"") + key + "\" is out of range");
    return true;
}

bool LayoutNodeFactory::color(const rapidjson::Value& o, const char* key, Color4B& out) {
    if (!o.HasMember(key)) return true;
    const auto& v = o[key];
    if (!v.IsArray() || (v.Size() != 3 && v.Size() != 4))
        return fail(std::string("\"") + key + "\" must be [r, g, b(, a)]");
    int c[4] = {0, 0, 0, 255};
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        // Tested before the casts below, where 256 would wrap round to 0. With three components
        // the alpha stays at the 255 set above.
        if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255) {
            return fail(std::string("\"") + key + "\" components are 0..255");
        }
        c[i] = v[i].GetInt();
    }
    out = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3])};
    return true;
}

// Apart from the size, each value starts as what the node has now, so a missing member keeps what
// makeTyped or an embedded layout set. On false the members before the bad one have been applied
// already, so the node must be dropped.
bool LayoutNodeFactory::applyCommon(Node& node, const rapidjson::Value& o) {
    float x = node.getPosition().x, y = node.getPosition().y;
    if (!pair(o, "position", x, y)) return false;
    node.setPosition(x, y);
    float ax = node.getAnchorPoint().x, ay = node.getAnchorPoint().y;
    if (!pair(o, "anchor", ax, ay)) return false;
    node.setAnchorPoint({ax, ay});
    // The size is written only when given, so the one the node was made with is otherwise left
    // untouched.
    if (o.HasMember("size")) {
        float w = 0, h = 0;
        if (!pair(o, "size", w, h)) return false;
        if (w < 0 || h < 0) return fail("\"size\" cannot be negative");
        node.setContentSize({w, h});
    }
    float sx = node.getScaleX(), sy = node.getScaleY();
    if (!pair(o, "scale", sx, sy)) return false;
    node.setScale(sx, sy);
    float rotation = node.getRotation();
    if (!number(o, "rotation", rotation)) return false;
    node.setRotation(rotation);
    // Held as int so that the range test comes before the cast: 300 would otherwise wrap to 44.
    int opacity = node.getOpacity();
    if (!integer(o, "opacity", opacity)) return false;
    if (opacity < 0 || opacity > 255) return fail("\"opacity\" is 0..255");
    node.setOpacity(uint8_t(opacity));
    // The 255 only fills the fourth place: alpha in "color" is checked but not used, and
    // transparency comes from "opacity".
    Color4B c(node.getColor(), 255);
    if (!color(o, "color", c)) return false;
    node.setColor({c.r, c.g, c.b});
    bool visible = node.isVisible();
    if (!boolean(o, "visible", visible)) return false;
    node.setVisible(visible);
    int tag = node.getTag();
    if (!integer(o, "tag", tag)) return false;
    node.setTag(tag);
    bool cascade = node.isCascadeOpacityEnabled();
    if (!boolean(o, "cascadeOpacity", cascade)) return false;
    node.setCascadeOpacityEnabled(cascade);
    bool cascadeColor = node.isCascadeColorEnabled();
    if (!boolean(o, "cascadeColor", cascadeColor)) return false;
    node.setCascadeColorEnabled(cascadeColor);
    return true;
}

// Local variables hold the defaults of each type and the readers overwrite those that are given.
// "resource" is read before the type is looked at, so a value that is not a string fails a node of
// any type.
RefPtr<Node> LayoutNodeFactory::makeTyped(const std::string& type, const rapidjson::Value& o) {
    std::string resource = "plist";
    if (!text(o, "resource", resource)) return nullptr;
    if (type == "node") {
        auto node = Node::create();
        // Set before applyCommon, which reads it back as its default, so it stays on for this type
        // unless "cascadeOpacity" says false.
        node->setCascadeOpacityEnabled(true);
        return node;
    }
    if (type == "colorlayer") {
        Color4B c{0, 0, 0, 255};
        float w = 0, h = 0;
        // The size is read here because create needs it; applyCommon reads the same member again
        // and refuses negative values.
        if (!color(o, "fill", c) || !pair(o, "size", w, h)) return nullptr;
        return LayerColor::create(c, w, h);
    }
    if (type == "sprite") {
        std::string frame;
        if (!text(o, "frame", frame)) return nullptr;
        if (frame.empty()) {
            fail("a sprite needs \"frame\"");
            return nullptr;
        }
        auto sprite = resource == "file" ? Sprite::create(frame) : Sprite::createWithSpriteFrameName(frame);
        if (!sprite) {
            fail("image \"" + frame + "\" not found");
            return nullptr;
        }
        bool fx = false, fy = false;
        if (!boolean(o, "flipX", fx) || !boolean(o, "flipY", fy)) return nullptr;
        sprite->setFlippedX(fx);
        sprite->setFlippedY(fy);
        std::string blend = "alpha";
        if (!text(o, "blend", blend)) return nullptr;
        std::optional<BlendMode> mode = blendModeFromName(blend);
        if (!mode) {
            fail("\"blend\" is alpha, additive, premultiplied or premultiplied-additive");
            return nullptr;
        }
        sprite->setBlendMode(*mode);
        return sprite;
    }
    if (type == "button") {
        std::string normal, pressed, disabled, title, titleFont = "fonts/FOT-RodinNTLGPro-B.ttf";
        float titleSize = 24;
        Color4B titleColor{255, 255, 255, 255};
        bool touch = true, bright = true, enabled = true;
        // The chain stops at the first bad member, which its reader has already reported, so
        // nothing more is said here. The button is not made until all these members have been
        // read.
        if (!text(o, "normal", normal) || !text(o, "pressed", pressed) || !text(o, "disabled", disabled) ||
            !shownText(o, "title", "titleKey", title) || !text(o, "titleFont", titleFont) ||
            !number(o, "titleSize", titleSize) || !color(o, "titleColor", titleColor) ||
            !boolean(o, "touchEnabled", touch) || !boolean(o, "bright", bright) ||
            !boolean(o, "enabled", enabled)) {
            return nullptr;
        }
        auto button = ui::Button::create();
        // Images are optional, but "pressed" and "disabled" count only together with "normal":
        // without it none of the three is loaded.
        if (!normal.empty() && !button->loadTextures(normal, pressed, disabled, resType(resource))) {
            fail("button images not found");
            return nullptr;
        }
        if (!title.empty()) {
            button->setTitleFontName(titleFont);
            button->setTitleFontSize(titleSize);
            button->setTitleColor({titleColor.r, titleColor.g, titleColor.b});
            button->setTitleText(title);
        }
        button->setTouchEnabled(touch);
        button->setBright(bright);
        button->setEnabled(enabled);
        return button;
    }
    if (type == "text") {
        std::string content, font = "HiraKakuProN-W3", h = "left", v = "top";
        float size = 20, areaW = 0, areaH = 0;
        Color4B textColor{255, 255, 255, 255};
        if (!shownText(o, "text", "textKey", content) || !text(o, "font", font) ||
            !number(o, "fontSize", size) || !color(o, "textColor", textColor) || !text(o, "hAlign", h) ||
            !text(o, "vAlign", v) || !pair(o, "areaSize", areaW, areaH)) {
            return nullptr;
        }
        if (!(size > 0 && size <= kLargestFontSize)) {
            fail("\"fontSize\" must be positive and at most " + std::to_string(int(kLargestFontSize)));
            return nullptr;
        }
        auto widget = ui::Text::create(content, font, size);
        if (!widget) {
            fail("font \"" + font + "\" unavailable");
            return nullptr;
        }
        widget->setTextColor(textColor);
        widget->setTextHorizontalAlignment(hAlign(h));
        widget->setTextVerticalAlignment(vAlign(v));
        // One positive side is enough: [200, 0] sets a width of 200 with height 0. With no
        // "areaSize" both stay 0 and the call is skipped.
        if (areaW > 0 || areaH > 0) widget->setTextAreaSize({areaW, areaH});
        if (o.HasMember("shadow")) {
            Color4B sc{0, 0, 0, 128};
            float dx = 2, dy = -2;
            // IsObject comes first because the readers call HasMember, which RapidJSON asserts on
            // for other types. color and pair report their own errors, so only the wrong type is
            // left to report inside. An empty object is enough for a shadow: black with alpha 128,
            // offset 2, -2.
            if (!o["shadow"].IsObject() || !color(o["shadow"], "color", sc) ||
                !pair(o["shadow"], "offset", dx, dy)) {
                if (!o["shadow"].IsObject()) fail("\"shadow\" must be an object");
                return nullptr;
            }
            widget->enableShadow(sc, {dx, dy});
        }
        if (o.HasMember("outline")) {
            Color4B oc{0, 0, 0, 255};
            int width = 2;
            if (!o["outline"].IsObject() || !color(o["outline"], "color", oc) ||
                !integer(o["outline"], "size", width)) {
                if (!o["outline"].IsObject()) fail("\"outline\" must be an object");
                return nullptr;
            }
            // The font library renders an outline of that many pixels around every glyph.
            if (width < 0 || width > kLargestOutline) {
                fail("\"outline\".\"size\" must be 0.." + std::to_string(kLargestOutline));
                return nullptr;
            }
            widget->enableOutline(oc, width);
        }
        return widget;
    }
    if (type == "bmtext") {
        std::string content, fnt;
        if (!shownText(o, "text", "textKey", content) || !text(o, "fnt", fnt)) return nullptr;
        auto widget = ui::TextBMFont::create(content, fnt);
        if (!widget) fail("bitmap font \"" + fnt + "\" unavailable");
        return widget;
    }
    if (type == "loadingbar") {
        std::string texture, direction = "left";
        float percent = 100;
        if (!text(o, "texture", texture) || !number(o, "percent", percent) ||
            !text(o, "direction", direction)) {
            return nullptr;
        }
        auto bar = ui::LoadingBar::create(texture, resType(resource), percent);
        if (!bar) {
            fail("loading bar image \"" + texture + "\" not found");
            return nullptr;
        }
        bar->setDirection(direction == "right" ? ui::LoadingBar::Direction::RIGHT
                                               : ui::LoadingBar::Direction::LEFT);
        return bar;
    }
    if (type == "slider") {
        std::string bar, progress, ball;
        int percent = 0;
        if (!text(o, "bar", bar) || !text(o, "progress", progress) || !text(o, "ball", ball) ||
            !integer(o, "percent", percent)) {
            return nullptr;
        }
        auto slider = ui::Slider::create();
        // Each of the three images may be left out. The first one that fails to load stops the
        // chain, and the shared message does not say which it was.
        if ((!bar.empty() && !slider->loadBarTexture(bar, resType(resource))) ||
            (!progress.empty() && !slider->loadProgressBarTexture(progress, resType(resource))) ||
            (!ball.empty() && !slider->loadSlidBallTextures(ball, resType(resource)))) {
            fail("slider images not found");
            return nullptr;
        }
        slider->setPercent(percent);
        return slider;
    }
    if (type == "scrollview") {
        float iw = 0, ih = 0;
        std::string direction = "vertical";
        bool bounce = true, clip = true;
        if (!pair(o, "innerSize", iw, ih) || !text(o, "direction", direction) ||
            !boolean(o, "bounce", bounce) || !boolean(o, "clip", clip)) {
            return nullptr;
        }
        auto view = ui::ScrollView::create();
        // An unknown direction falls back to VERTICAL with no error.
        view->setDirection(direction == "horizontal" ? ui::ScrollView::Direction::HORIZONTAL
                           : direction == "both"     ? ui::ScrollView::Direction::BOTH
                                                     : ui::ScrollView::Direction::VERTICAL);
        view->setBounceEnabled(bounce);
        view->setClippingEnabled(clip);
        if (iw > 0 || ih > 0) view->setInnerContainerSize({iw, ih});
        return view;
    }
    if (type == "particle") {
        std::string file;
        if (!text(o, "file", file)) return nullptr;
        auto particles = ParticleSystem::create(file);
        if (!particles) fail("particle file \"" + file + "\" unavailable");
        return particles;
    }
    if (type == "project") {
        std::string file;
        if (!text(o, "file", file)) return nullptr;
        if (file.empty()) {
            fail("an embedded layout needs \"file\"");
            return nullptr;
        }
        // The result is the root of the other layout with its own members already applied. build
        // then applies this object's name and common members on top, so a "position" given here
        // wins over the one in the embedded file.
        return embed_(file);
    }
    fail("unknown node type \"" + type + "\"");
    return nullptr;
}

// Gives the node with its whole subtree, or null once any part of it has failed.
RefPtr<Node> LayoutNodeFactory::build(const rapidjson::Value& o, int depth) {
    if (depth > kMaxDepth) {
        fail("layout nests too deep");
        return nullptr;
    }
    if (!o.IsObject()) {
        fail("a node must be an object");
        return nullptr;
    }
    std::string type = "node", name;
    // Cleared first so that a bad "name" is not reported under the name of the node read before
    // it.
    where_.clear();
    if (!text(o, "name", name)) return nullptr;
    where_ = name;
    if (!text(o, "type", type)) return nullptr;
    RefPtr<Node> node = makeTyped(type, o);
    if (!node) return nullptr;
    where_ = name;
    node->setName(name);
    if (!applyCommon(*node, o)) return nullptr;

    if (o.HasMember("children")) {
        const auto& children = o["children"];
        if (!children.IsArray()) {
            fail("\"children\" must be an array");
            return nullptr;
        }
        // Scroll views keep their content in an inner container.
        Node* parent = node.get();
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(node.get())) parent = scroll->getInnerContainer();
        for (const auto& child : children.GetArray()) {
            int z = 0;
            // "z" stands in the child's object but is read here, as it is an argument of addChild.
            // A child that is no object goes on to build, which reports it.
            if (child.IsObject() && child.HasMember("z")) {
                if (!child["z"].IsInt()) {
                    fail("\"z\" must be a whole number");
                    return nullptr;
                }
                z = child["z"].GetInt();
            }
            // A child is attached only when its own subtree is complete, and one null child gives
            // up this node as well, so failures climb to the root. Children are added in file
            // order.
            RefPtr<Node> built = build(child, depth + 1);
            if (!built) return nullptr;
            parent->addChild(built, z);
        }
    }
    return node;
}

}  // namespace engine
