/*
 * Reads the settings file as JSON and can load AppConfig from a copy whose server addresses all
 * name one host. The edit happens in memory and the result goes to AppConfig as text; the file
 * itself is not written.
 */
#include "game/app/ServerEndpoints.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "game/services/AppConfig.h"

namespace server_endpoints {

namespace {

// A root that is not an object counts as unreadable too, because the callers go on to HasMember,
// which needs an object.
bool readSettings(rapidjson::Document& doc) {
    auto text = engine::FileUtils::getInstance().getStringFromFile(AppConfig::kDefaultFile);
    if (!text) return false;
    return !engine::parseJson(doc, *text).failed && doc.IsObject();
}

void setString(rapidjson::Document& doc, const char* key, const std::string& value) {
    // The text is copied into the document's allocator, but a newly added key is only referenced,
    // so `key` must outlive the document. The callers pass literals.
    rapidjson::Value v(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), doc.GetAllocator());
    if (doc.HasMember(key))
        doc[key] = v;
    else
        doc.AddMember(rapidjson::StringRef(key), v, doc.GetAllocator());
}

}  // namespace

std::string configuredServer() {
    rapidjson::Document doc;
    if (!readSettings(doc)) return {};
    if (!doc.HasMember("contentServer") || !doc["contentServer"].IsString()) return {};
    return doc["contentServer"].GetString();
}

// Each call starts from the file again, so a second server replaces the first.
bool useServer(const std::string& baseUrl) {
    rapidjson::Document doc;
    if (!readSettings(doc)) {
        engine::logf("server_endpoints: %s cannot be read", AppConfig::kDefaultFile);
        return false;
    }
    setString(doc, "contentServer", baseUrl);
    setString(doc, "timeService", baseUrl);
    // The desktop stand-ins' house-ad pages (icon ad, wall, banner) come from the same server.
    setString(doc, "iconAdServer", baseUrl);
    setString(doc, "adWallServer", baseUrl);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    engine::logf("server_endpoints: configuration, ad documents and time from %s", baseUrl.c_str());
    return AppConfig::loadFromText({buffer.GetString(), buffer.GetSize()});
}

}  // namespace server_endpoints
