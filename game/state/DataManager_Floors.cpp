// DataManager: the entry points of the tower's floors (TowerFloors).
#include "game/state/DataManager.h"
#include "game/state/TowerFloors.h"

// Forwards the tower's floor calls to a TowerFloors built on this DataManager for the one call, so
// that object carries nothing over to the next.
VerbResult DataManager::startFloorConstruction() {
    return TowerFloors(*this).startConstruction();
}

VerbResult DataManager::skipFloorConstruction() {
    return TowerFloors(*this).skipConstruction();
}

int DataManager::getFloorSkipTicketCount() {
    return TowerFloors(*this).skipTicketCost();
}

double DataManager::getFloorConstructionRemaining() {
    return TowerFloors(*this).constructionRemaining();
}

// A new game's starting floors don't pass through here: applyConfig writes them in its own
// SaveUnit.
bool DataManager::addFloor(bool isStartingFloor) {
    return TowerFloors(*this).addFloor(isStartingFloor);
}

std::string DataManager::getRankName() {
    return TowerFloors(*this).rankName();
}

// Uses the last setShareLocalType choice, the height text until one is made.
std::string DataManager::getShareString() {
    return TowerFloors(*this).shareString(shareLocalType_);
}

bool DataManager::isPlayStoryCheck(int floor) {
    return TowerFloors(*this).isPlayStoryCheck(floor);
}
