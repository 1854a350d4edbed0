#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/common/TowerPrompts.h"

namespace lh_test {

// Answers what the screens ask of the tower (TowerPrompts) while it lives and keeps the requests. A
// main scene built later answers in its place.
struct HeardPrompts {
    std::vector<std::string> alerts;
    int ticketShortages = 0;
    int ticketStores = 0;
    int lessonRestarts = 0;
    int lessonReadies = 0;
    int firstShopsBuilt = 0;
    TowerPrompts::Answering answering = TowerPrompts::answerWith({
        .alert = [this](std::string text) { alerts.push_back(std::move(text)); },
        .ticketShortage = [this] { ++ticketShortages; },
        .ticketStore = [this] { ++ticketStores; },
        .lessonRestart = [this] { ++lessonRestarts; },
        .lessonReady = [this] { ++lessonReadies; },
        .firstShopBuilt = [this] { ++firstShopsBuilt; },
    });
};

}  // namespace lh_test
