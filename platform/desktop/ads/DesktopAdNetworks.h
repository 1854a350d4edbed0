#pragma once

#include <memory>

#include "game/monetisation/AdNetworks.h"
#include "platform/desktop/ads/DesktopAdPresenter.h"

// Stand-ins for every ad network, with the networks' call and callback shapes: banners and full-screen
// ads go to the presenter; movies play through it and report start, finish, reward or failure as the
// real SDKs do, a frame later on the game thread. AdColony's zones become available a frame after
// configure. The presenter must outlive the networks.
AdNetworks makeDesktopAdNetworks(DesktopAdPresenter& presenter);
