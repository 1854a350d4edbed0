#pragma once

#include <string>

// Points the configuration, ad-document, time-service and house-ad addresses of AppConfig at one content server
// (the embedded one, a studio's, or a test's), keeping every other value of the shipped settings file.
namespace server_endpoints {

// The content server from the shipped settings file ("" when none is configured).
std::string configuredServer();
// False (and AppConfig untouched) when the settings file cannot be read.
bool useServer(const std::string& baseUrl);

}  // namespace server_endpoints
