/*
 * Adds up tickets per source and per use. Amounts of zero or less are dropped, so they never
 * create an entry in the maps.
 */
#include "tools/sim/TicketLedger.h"

void TicketLedger::earned(const std::string& source, int tickets) {
    if (tickets > 0) earned_[source] += tickets;
}

void TicketLedger::spent(const std::string& use, int tickets) {
    if (tickets > 0) spent_[use] += tickets;
}

int TicketLedger::totalEarned() const {
    int sum = 0;
    for (const auto& [source, n] : earned_) sum += n;
    return sum;
}

int TicketLedger::totalSpent() const {
    int sum = 0;
    for (const auto& [use, n] : spent_) sum += n;
    return sum;
}
