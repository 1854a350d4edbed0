/*
 * Writes each shared post to a file of its own, then asks a confirmation whether it went out, and
 * only a yes reaches ShareUtils::shareEnd(). The result of share() says that the post was written,
 * not that it was confirmed.
 */
#include "platform/desktop/share/DesktopSharePlatform.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/monetisation/ShareUtils.h"

namespace {

// Answers from the setting, read afresh for each post: any value but "cancel" counts as sent. It
// calls done before confirm() returns, so shareEnd() then runs inside share().
class SettingsConfirmation : public DesktopShareConfirmation {
  public:
    void confirm(const DesktopSharePost& post, std::function<void(bool)> done) override {
        const bool posted = engine::SettingsStore::getInstance().getStringForKey(
                                DesktopSharePlatform::kOutcomeKey, "post") != "cancel";
        engine::logf("desktop share: %s post %s (%s)", post.network.c_str(), posted ? "sent" : "cancelled",
                     post.file.c_str());
        done(posted);
    }
};

std::string postJson(const DesktopSharePost& post, int64_t at) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("network");
    w.String(post.network.c_str(), static_cast<rapidjson::SizeType>(post.network.size()));
    w.Key("text");
    w.String(post.text.c_str(), static_cast<rapidjson::SizeType>(post.text.size()));
    w.Key("link");
    w.String(post.link.c_str(), static_cast<rapidjson::SizeType>(post.link.size()));
    w.Key("image");
    w.String(post.imagePath.c_str(), static_cast<rapidjson::SizeType>(post.imagePath.size()));
    w.Key("at");
    w.Int64(at);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace

// A null confirmation is replaced by the settings one, so share() can use the pointer without a
// check.
DesktopSharePlatform::DesktopSharePlatform(std::unique_ptr<DesktopShareConfirmation> confirmation)
    : confirmation_(confirmation ? std::move(confirmation) : std::make_unique<SettingsConfirmation>()) {}

bool DesktopSharePlatform::share(bool twitter, const std::string& text, const std::string& link,
                                 const std::string& imagePath) {
    auto& files = engine::FileUtils::getInstance();
    const std::string outbox = files.getWritablePath() + "outbox/";
    // Read once, so that the file name and the "at" member agree.
    const int64_t now = engine::clock().now();
    DesktopSharePost post{twitter ? "Twitter" : "FaceBook", text, link, imagePath, ""};
    // The second post, made at time 1700, becomes "post-1700-2.json"; the counter keeps apart
    // posts made within one clock reading.
    post.file = outbox + "post-" + std::to_string(now) + "-" + std::to_string(++posts_) + ".json";
    if (!files.createDirectory(outbox) || !files.writeFileAtomically(post.file, postJson(post, now))) {
        engine::logf("desktop share: could not write %s", post.file.c_str());
        return false;
    }
    const ShareUtils::ShareType type = twitter ? ShareUtils::Twitter : ShareUtils::FaceBook;
    // Captures only the type, by value, so an answer that comes after share() has returned does
    // not touch the local post.
    confirmation_->confirm(post, [type](bool posted) {
        if (posted) ShareUtils::shareEnd(type);
    });
    return true;
}
