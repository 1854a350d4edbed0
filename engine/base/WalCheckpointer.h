#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Folds the settings WAL into the database on a thread of its own, with its own connection, so
// that the game thread never pays for a checkpoint's copying and fsyncs. PASSIVE checkpoints never
// block the game thread's commits; they copy what they can and leave the rest for the next one.
class WalCheckpointer {
  public:
    explicit WalCheckpointer(std::string databasePath);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for a checkpoint soon; returns at once. Requests while one is pending are merged.
    void request();
    // Checkpoints finished so far (tests and diagnostics).
    int completed() const;

  private:
    void run();

    std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    int completed_ = 0;
    std::thread thread_;
};

}  // namespace engine
