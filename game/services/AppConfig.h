#pragma once

#include <string>
#include <string_view>

// The fixed values the game needs from outside its own code: server addresses, store item ids, links and
// the ad networks' account values. They come from the shipped settings file "config/app_config.json" (found
// through the resource roots) so that no key or id is compiled into the program. Every getter returns a C
// string that stays valid until the next load; a value that is missing reads as "".
class AppConfig {
  public:
    static const char* getJsonDownloadURL();
    static const char* getJsonAdURL();
    // The public time service the splash screen asks for the current time.
    static const char* getTimeServiceURL();
    // The icon ad's page on the ad server, and the offer wall's server (the wall's path and query are
    // the ad wall's business).
    static const char* getIconAdURL();
    static const char* getAdWallServerURL();

    static const char* getImobilePublishID();
    static const char* getImobileMediaID();
    static const char* getImobileSpotID();
    static const char* getImobileInterID();
    static const char* getMtbrnMediaID();
    static const char* getMtbrnAdSpotID();
    static const char* getAppProWalliOSID();
    static const char* getAppProWallAndroidID();
    static const char* getAppProMovieiOSID();
    static const char* getAppProMovieAndroidID();
    static const char* getAppProiOSYudouID();
    static const char* getAppProAndroidYudouID();
    static const char* getAppProiOSRewordID();
    static const char* getAppProAndroidRewordID();

    static const char* getAdGenerationLocationID();
    static const char* getNendBannerApiKey();
    static const char* getNendBannerSpotID();
    static const char* getNendInterstitialApiKey();
    static const char* getNendInterstitialSpotID();
    static const char* getAdColonyAppID();
    // i = 0..2; "" for any other i.
    static const char* getAdColonyZoneID(int i);

    static const char* getFullPkgName();
    // Store item i = 0..6 is "<prefix><i + 1>"; "" for any other i.
    static const char* getPurchaseItem(int i);
    static const char* getAppDLUrl();
    static const char* getAppDLBitlyURL();
    static const char* getVineMovieURL();

    static constexpr const char* kDefaultFile = "config/app_config.json";
    static constexpr int kPurchaseItemCount = 7;

    // Reads the settings file through FileUtils. The getters load it on first use; call this to reload.
    static bool load(std::string_view filename = kDefaultFile);
    // Takes the settings from JSON text (tests, tools). False, with a log line, when it is not a JSON
    // object; values of the wrong form are logged and kept.
    static bool loadFromText(std::string_view json);
    // Forgets what was loaded; the next getter reads the file again.
    static void reset();
};
