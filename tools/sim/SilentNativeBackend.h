/*
 * Stands in for the phone so that game code can run without one: calls that would send something
 * do nothing, and the two queries return fixed answers, version 1.0 and not silent.
 */
#pragma once

#include "game/services/NativeBackend.h"

// The simulator has no phone: notifications and analytics go nowhere, quietly.
class SilentNativeBackend final : public NativeBackend {
  public:
    void setLocalPush(const std::string&, double, int) override {}
    void cancelAllLocalPush() override {}
    float getAppVer() override { return 1.0f; }
    bool isSilentMode() override { return false; }
    void gaiScreenTracker(const std::string&) override {}
    void gaiEventTracker(const std::string&, const std::string&, const std::string&, int) override {}
    void metapsTrackPurchase(const std::string&, double, const std::string&) override {}
    void openURL(const std::string&) override {}
};
