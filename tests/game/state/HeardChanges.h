#pragma once

#include <string>
#include <vector>

#include "game/state/ChangeFeed.h"
#include "game/state/DataManager.h"

namespace lh_test {

// The typed changes of one kind the game published since listen(), on the DataManager of that moment
// (listen again after restartApp()).
template <class Change>
class Heard {
  public:
    void listen() {
        list_.clear();
        subscription_ = DataManager::getInstance()->changes().on<Change>([this](const Change& c) { list_.push_back(c); });
    }
    const std::vector<Change>& list() const { return list_; }
    int count() const { return static_cast<int>(list_.size()); }
    // The news lines, for change::News.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Change& c : list_) out.push_back(c.text);
        return out;
    }

  private:
    std::vector<Change> list_;
    ChangeFeed::Subscription subscription_;
};

}  // namespace lh_test
