#pragma once

#include <map>
#include <memory>
#include <string>

// One store product as the store reports it. The title starts with the number of tickets it grants.
struct ConsumableItem {
    std::string itemId;
    std::string title;
    std::string description;
    std::string price;
};

using ConsumableItemMap = std::map<std::string, std::shared_ptr<ConsumableItem>>;
