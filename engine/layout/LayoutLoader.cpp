/*
 * Turns JSON layout text into node trees and timelines. A name is mapped to a file, the text is
 * parsed and must hold a "root" object, and that object goes to a LayoutNodeFactory, which calls
 * back here to report errors and load embedded layouts. An embedded layout takes the same steps
 * with a Context of its own. Timelines come from the same documents by a separate path and are
 * cached. The language folder and text resolver are shared by the whole process and read while
 * loading, so set them before loading the layouts that need them.
 */
#include "engine/layout/LayoutLoader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutNodeFactory.h"

namespace engine {

namespace {

// An embedded layout may not embed itself, directly or through others, and trees stay shallow.
constexpr int kMaxDepth = 32;

// State of one file while it is read. Only the first failure is logged, so one bad member gives
// one line and not a trail of follow-on errors. openFiles is the chain from the outermost layout
// down to this one, not a list of everything loaded, so the same file may be embedded twice side
// by side.
struct Context {
    std::string source;
    std::vector<std::string> openFiles;
    int depth = 0;
    bool failed = false;
    void fail(const std::string& what) {
        if (!failed) logf("layout %s: %s", source.c_str(), what.c_str());
        failed = true;
    }
};

// A document without a timeline is good and leaves the defaults in out. On false the reason has
// gone to ctx and out may be half filled, so the caller must drop it.
bool readTimeline(const rapidjson::Value& doc, TimelineData& out, Context& ctx) {
    if (!doc.HasMember("timeline")) return true;
    const auto& t = doc["timeline"];
    if (!t.IsObject()) {
        ctx.fail("\"timeline\" must be an object");
        return false;
    }
    if (t.HasMember("duration")) {
        if (!t["duration"].IsInt() || t["duration"].GetInt() < 0) {
            ctx.fail("timeline \"duration\" must be a whole number of frames");
            return false;
        }
        out.duration = t["duration"].GetInt();
    }
    if (t.HasMember("speed")) {
        if (!layoutNumber(t["speed"], out.speed) || out.speed <= 0) {
            ctx.fail("timeline \"speed\" must be a positive number in range");
            return false;
        }
    }
    if (t.HasMember("animations")) {
        if (!t["animations"].IsArray()) {
            ctx.fail("timeline \"animations\" must be an array");
            return false;
        }
        for (const auto& a : t["animations"].GetArray()) {
            // An animation of a single frame is accepted: start 10, end 10 passes, while start 10,
            // end 9 fails.
            if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString() || !a.HasMember("start") ||
                !a["start"].IsInt() || !a.HasMember("end") || !a["end"].IsInt() || a["start"].GetInt() < 0 ||
                a["end"].GetInt() < a["start"].GetInt()) {
                ctx.fail("each animation needs \"name\", \"start\" and \"end\" (start <= end)");
                return false;
            }
            out.animations.push_back({a["name"].GetString(), a["start"].GetInt(), a["end"].GetInt()});
        }
    }
    if (!t.HasMember("tracks")) return true;
    if (!t["tracks"].IsArray()) {
        ctx.fail("timeline \"tracks\" must be an array");
        return false;
    }
    static const std::map<std::string, TimelineTrack::Property, std::less<>> kProperties = {
        {"position", TimelineTrack::Property::Position}, {"scale", TimelineTrack::Property::Scale},
        {"rotation", TimelineTrack::Property::Rotation}, {"opacity", TimelineTrack::Property::Opacity},
        {"visible", TimelineTrack::Property::Visible},   {"frame", TimelineTrack::Property::SpriteFrame}};
    for (const auto& tr : t["tracks"].GetArray()) {
        if (!tr.IsObject() || !tr.HasMember("property") || !tr["property"].IsString() ||
            !tr.HasMember("keys") || !tr["keys"].IsArray()) {
            ctx.fail("each track needs \"property\" and \"keys\"");
            return false;
        }
        auto prop = kProperties.find(std::string_view(tr["property"].GetString()));
        if (prop == kProperties.end()) {
            ctx.fail(std::string("unknown track property \"") + tr["property"].GetString() + "\"");
            return false;
        }
        TimelineTrack track;
        track.property = prop->second;
        if (tr.HasMember("node")) {
            if (!tr["node"].IsString()) {
                ctx.fail("track \"node\" must be a name");
                return false;
            }
            track.nodeName = tr["node"].GetString();
        }
        for (const auto& k : tr["keys"].GetArray()) {
            if (!k.IsObject() || !k.HasMember("frame") || !k["frame"].IsInt() || k["frame"].GetInt() < 0 ||
                !k.HasMember("value")) {
                ctx.fail("each key needs a \"frame\" (>= 0) and a \"value\"");
                return false;
            }
            TimelineKeyFrame key;
            key.frame = k["frame"].GetInt();
            const auto& v = k["value"];
            using P = TimelineTrack::Property;
            bool ok = true;
            switch (track.property) {
                case P::Position:
                case P::Scale:
                    // A scale may be one number for both axes: 2 gives x = 2 and y = 2. A position
                    // given as one number falls to the branch below and fails its array test.
                    if (v.IsNumber() && track.property == P::Scale) {
                        ok = layoutNumber(v, key.x);
                        key.y = key.x;
                    } else {
                        ok = v.IsArray() && v.Size() == 2 && layoutNumber(v[0], key.x) &&
                             layoutNumber(v[1], key.y);
                    }
                    break;
                case P::Rotation:
                case P::Opacity:
                    ok = layoutNumber(v, key.x);
                    break;
                case P::Visible:
                    ok = v.IsBool();
                    if (ok) key.flag = v.GetBool();
                    // Off by default for this property; the key's own "tween" member is read after
                    // the switch and can still override it.
                    key.tween = false;
                    break;
                case P::SpriteFrame:
                    ok = v.IsString();
                    if (ok) key.text = v.GetString();
                    key.tween = false;
                    break;
            }
            if (!ok) {
                ctx.fail("key value does not fit the track's property \"" + std::string(prop->first) +
                         "\" (numbers in range -1e6..1e6)");
                return false;
            }
            if (k.HasMember("tween")) {
                if (!k["tween"].IsBool()) {
                    ctx.fail("key \"tween\" must be true or false");
                    return false;
                }
                key.tween = k["tween"].GetBool();
            }
            track.frames.push_back(std::move(key));
        }
        // Keys may stand in the file in any order. The stable sort keeps keys of the same frame in
        // file order, and the duration below relies on the last key being the latest.
        std::stable_sort(
            track.frames.begin(), track.frames.end(),
            [](const TimelineKeyFrame& a, const TimelineKeyFrame& b) { return a.frame < b.frame; });
        // The duration only grows here: a stated 60 with a last key at frame 90 becomes 90, while
        // a last key at 40 leaves 60.
        if (!track.frames.empty()) out.duration = std::max(out.duration, track.frames.back().frame);
        out.tracks.push_back(std::move(track));
    }
    for (const auto& a : out.animations) out.duration = std::max(out.duration, a.end);
    return true;
}

std::string& languageFolder() {
    static std::string folder;
    return folder;
}

// The file a layout name is read from: the language's own where it has one.
std::string fileToRead(std::string_view name) {
    std::string file = LayoutLoader::layoutFileFor(name);
    if (languageFolder().empty()) return file;
    // layoutFileFor always puts "layouts/" in front, so cutting seven characters leaves the slash:
    // with folder "fr", "layouts/shop/item.json" becomes "layouts/fr/shop/item.json".
    std::string own = "layouts/" + languageFolder() + file.substr(std::string_view("layouts").size());
    return FileUtils::getInstance().fullPathForFilename(own).empty() ? file : own;
}

std::optional<std::string> readLayoutText(std::string_view name, std::string& fileOut) {
    fileOut = fileToRead(name);
    auto text = FileUtils::getInstance().getStringFromFile(fileOut);
    if (!text) logf("layout not found: %.*s (%s)", int(name.size()), name.data(), fileOut.c_str());
    return text;
}

// Timelines pass through here too, so even a document wanted only for its timeline needs a "root"
// object.
bool parseDocument(std::string_view json, rapidjson::Document& doc, Context& ctx) {
    if (const JsonParseError error = parseJson(doc, json); error.failed) {
        ctx.fail("not JSON: " + error.message);
        return false;
    }
    if (!doc.IsObject()) {
        ctx.fail("not a JSON object");
        return false;
    }
    if (!doc.HasMember("root") || !doc["root"].IsObject()) {
        ctx.fail("missing \"root\" node");
        return false;
    }
    return true;
}

RefPtr<Node> buildFromText(std::string_view json, Context& ctx);

// Embedded layouts come back through here so that the nesting guard sees every file.
RefPtr<Node> loadEmbedded(const std::string& name, Context& ctx) {
    // The resolved file is compared, not the name as written, so "Panel.csb" and
    // "layouts/Panel.json" count as the same layout in the cycle test.
    std::string file = fileToRead(name);
    // The outermost file has depth 0, so 32 levels of embedding are allowed below it and the next
    // is refused.
    if (ctx.depth >= kMaxDepth ||
        std::find(ctx.openFiles.begin(), ctx.openFiles.end(), file) != ctx.openFiles.end()) {
        ctx.fail("embedded layout \"" + name + "\" includes itself or nests too deep");
        return nullptr;
    }
    auto text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        ctx.fail("embedded layout \"" + name + "\" not found");
        return nullptr;
    }
    // The inner context copies the chain and adds this file, so a sibling embedded later does not
    // see it as open. Its source makes errors inside name the embedded file.
    Context inner;
    inner.source = file;
    inner.openFiles = ctx.openFiles;
    inner.openFiles.push_back(file);
    inner.depth = ctx.depth + 1;
    RefPtr<Node> node = buildFromText(*text, inner);
    // The inner context has logged the reason, so only the flag is set: calling fail could add a
    // second line. With the flag up the outer layout is given up too.
    if (!node) ctx.failed = true;
    return node;
}

RefPtr<Node> buildFromText(std::string_view json, Context& ctx) {
    rapidjson::Document doc;
    if (!parseDocument(json, doc, ctx)) return nullptr;
    LayoutNodeFactory factory([&ctx](const std::string& what) { ctx.fail(what); },
                              [&ctx](const std::string& name) { return loadEmbedded(name, ctx); });
    RefPtr<Node> root = factory.build(doc["root"], 0);
    if (!root || ctx.failed) return nullptr;
    // Applied after the root's own members, so this size replaces a "size" given on the root node.
    if (doc.HasMember("size")) {
        const auto& s = doc["size"];
        float w = 0, h = 0;
        if (s.IsArray() && s.Size() == 2 && s[0].IsNumber() && s[1].IsNumber()) {
            if (!layoutNumber(s[0], w) || !layoutNumber(s[1], h) || w < 0 || h < 0) {
                ctx.fail("\"size\" is out of range");
                return nullptr;
            }
            root->setContentSize({w, h});
        }
    }
    return root;
}

LayoutLoader::TextResolver& textResolver() {
    static LayoutLoader::TextResolver resolver;
    return resolver;
}

}  // namespace

void LayoutLoader::setLanguageFolder(std::string folder) {
    languageFolder() = std::move(folder);
}

void LayoutLoader::setTextResolver(TextResolver resolver) {
    textResolver() = std::move(resolver);
}

std::string LayoutLoader::resolveText(std::string_view key) {
    const auto& resolver = textResolver();
    return resolver ? resolver(key) : std::string(key);
}

std::string LayoutLoader::layoutFileFor(std::string_view name) {
    std::string file(name);
    auto dot = file.rfind('.');
    auto slash = file.rfind('/');
    // A dot counts as an extension only after the last slash: "menu.v2/item" keeps its dot and
    // becomes "layouts/menu.v2/item.json". A dot in the last part cuts whatever follows it, so
    // "panel_1.5" becomes "layouts/panel_1.json".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) file.resize(dot);
    if (file.rfind("layouts/", 0) != 0) file = "layouts/" + file;
    return file + ".json";
}

RefPtr<Node> LayoutLoader::createNode(std::string_view name) {
    std::string file;
    auto text = readLayoutText(name, file);
    if (!text) return nullptr;
    Context ctx;
    ctx.source = file;
    ctx.openFiles.push_back(file);
    return buildFromText(*text, ctx);
}

RefPtr<Node> LayoutLoader::createNodeFromText(std::string_view json, std::string_view sourceName) {
    Context ctx;
    ctx.source = std::string(sourceName);
    ctx.openFiles.push_back(layoutFileFor(sourceName));
    return buildFromText(json, ctx);
}

// Null means bad text; a good document without a "timeline" gives data that holds the defaults.
std::shared_ptr<const TimelineData> LayoutLoader::timelineFromText(std::string_view json,
                                                                   std::string_view sourceName) {
    Context ctx;
    ctx.source = std::string(sourceName);
    rapidjson::Document doc;
    if (!parseDocument(json, doc, ctx)) return nullptr;
    auto data = std::make_shared<TimelineData>();
    if (!readTimeline(doc, *data, ctx)) return nullptr;
    return data;
}

RefPtr<Timeline> LayoutLoader::createTimeline(std::string_view name) {
    // Timelines are read once per file; every Timeline shares the parsed key frames.
    static std::map<std::string, std::shared_ptr<const TimelineData>, std::less<>> cache;
    std::string file = fileToRead(name);
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    // Keyed by the full path, so a language's own file and the common one have separate entries.
    // An unresolved path is empty and never counts as a hit.
    if (auto it = cache.find(full); !full.empty() && it != cache.end()) return Timeline::create(it->second);
    auto text = readLayoutText(name, file);
    if (!text) return nullptr;
    auto data = timelineFromText(*text, file);
    if (!data) return nullptr;
    // Reached only with good data: a missing or bad file is tried and logged again at the next
    // call. A good one is not read again while the program runs, even if it changes on disk.
    cache[full] = data;
    return Timeline::create(data);
}

std::vector<std::string> LayoutLoader::listLayouts(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms make a missing folder or a failed step end the loop with an empty or
    // shorter list, where the other forms would throw.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            out.push_back(std::filesystem::relative(it->path(), folder).generic_string());
        }
    }
    // Directory order is unspecified, so sorting keeps the list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
