/*
 * Keeps one process-wide set of bridges, empty until install replaces it.
 */
#include "game/monetisation/AdNetworks.h"

AdNetworks& AdNetworks::installed() {
    static AdNetworks networks;
    return networks;
}

void AdNetworks::install(AdNetworks networks) {
    installed() = std::move(networks);
}
