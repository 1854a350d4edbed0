#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the screens below the tower ask of it: an alert over the tower, the question that offers the
// ticket store when tickets run short, the ticket store itself, and the tutorial overlay's next line
// (the lesson moved on: it starts again; a lesson waits: it stands ready; the first shop was built). The main scene answers while it lives:
// it keeps the Answering that answerWith() returns, so the answers go with it. When two answer at once
// (a new main scene built before the old one is gone) the one that started last answers; with nobody
// answering a request is logged and dropped.
namespace TowerPrompts {

struct Answers {
    std::function<void(std::string text)> alert;
    std::function<void()> ticketShortage;
    std::function<void()> ticketStore;
    std::function<void()> lessonRestart;
    std::function<void()> lessonReady;
    std::function<void()> firstShopBuilt;
};

class Answering {
  public:
    Answering() = default;
    explicit Answering(uint64_t id) : id_(id) {}
    Answering(Answering&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Answering& operator=(Answering&& other) noexcept;
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    ~Answering() { reset(); }
    void reset();

  private:
    uint64_t id_ = 0;
};

[[nodiscard]] Answering answerWith(Answers answers);

void alert(std::string text);
void ticketShortage();
void ticketStore();
void lessonRestart();
void lessonReady();
void firstShopBuilt();

}  // namespace TowerPrompts
