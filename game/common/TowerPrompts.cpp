#include "game/common/TowerPrompts.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace TowerPrompts {
namespace {

struct Entry {
    uint64_t id;
    Answers answers;
};

std::vector<Entry>& answering() {
    static std::vector<Entry> entries;
    return entries;
}

uint64_t& lastId() {
    static uint64_t id = 0;
    return id;
}

// The answers of the one that started last, or null. Each answer is copied before it runs: it may open
// a screen that starts or stops an answerer.
const Answers* current() {
    return answering().empty() ? nullptr : &answering().back().answers;
}

// Runs the current answerer's answer, or logs that nobody answers `what`.
template <class Answer, class... Args>
void ask(Answer Answers::*answer, const std::string& what, Args&&... args) {
    const Answers* answers = current();
    if (!answers || !(answers->*answer)) {
        engine::logf("TowerPrompts: nobody answers %s", what.c_str());
        return;
    }
    Answer copy = answers->*answer;
    copy(std::forward<Args>(args)...);
}

}  // namespace

Answering& Answering::operator=(Answering&& other) noexcept {
    if (this != &other) {
        reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Answering::reset() {
    if (id_ == 0) return;
    auto& entries = answering();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->id != id_) continue;
        entries.erase(it);
        break;
    }
    id_ = 0;
}

Answering answerWith(Answers answers) {
    const uint64_t id = ++lastId();
    answering().push_back({id, std::move(answers)});
    return Answering(id);
}

void alert(std::string text) {
    const std::string what = "the alert \"" + text + "\"";
    ask(&Answers::alert, what, std::move(text));
}

void ticketShortage() {
    ask(&Answers::ticketShortage, "the ticket shortage");
}

void ticketStore() {
    ask(&Answers::ticketStore, "the ticket store");
}

void lessonRestart() {
    ask(&Answers::lessonRestart, "the lesson's restart");
}

void lessonReady() {
    ask(&Answers::lessonReady, "the lesson's readiness");
}

void firstShopBuilt() {
    ask(&Answers::firstShopBuilt, "the first shop built");
}

}  // namespace TowerPrompts
