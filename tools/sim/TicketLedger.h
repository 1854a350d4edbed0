#pragma once

#include <map>
#include <string>

// Tickets the scripted player earned, by source, and spent, by use.
class TicketLedger {
  public:
    void earned(const std::string& source, int tickets);
    void spent(const std::string& use, int tickets);

    const std::map<std::string, int>& earnedBySource() const { return earned_; }
    const std::map<std::string, int>& spentByUse() const { return spent_; }
    int totalEarned() const;
    int totalSpent() const;

  private:
    std::map<std::string, int> earned_;
    std::map<std::string, int> spent_;
};
