#pragma once

#include <functional>
#include <ostream>

// The simulator's progress on stderr: days done, days a second and the time left. Nothing for a run
// that ends within its first second. On a terminal one line is rewritten in place (at most ten times
// a second); otherwise, for logs and pipes, a line each time another tenth of the run is done.
class SimProgress {
  public:
    using Seconds = std::function<double()>;  // a steady clock, in seconds

    SimProgress(int days, std::ostream& out, bool terminal, Seconds now);
    void dayDone(int daysDone);
    // Ends the line in place, if one was drawn.
    void finish();

  private:
    void print(int daysDone, double elapsed);

    int days_;
    std::ostream& out_;
    bool terminal_;
    Seconds now_;
    double start_;
    double lastDrawn_ = -1;
    int tenthsShown_ = 0;
    bool drewInPlace_ = false;
};
