#pragma once

#include <string>
#include <vector>

// A fresh writable folder (under TMPDIR: put it on the disk to be measured) with a tower whose floors
// are all selling, or in a mix of selling, ordering, levelling up, building, open and empty. Stock
// never runs out and phases never end, so every tick does the same work.
class BenchTower {
  public:
    BenchTower(int floors, bool mixed);
    ~BenchTower();
    BenchTower(const BenchTower&) = delete;
    BenchTower& operator=(const BenchTower&) = delete;

    const std::vector<std::string>& paths() const { return paths_; }

  private:
    std::string dir_;
    std::vector<std::string> paths_;
};
