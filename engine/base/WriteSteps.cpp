/*
 * Keeps one process-wide hook in a function-local static and calls it, when set, at each write
 * step reported.
 */
#include "engine/base/WriteSteps.h"

namespace engine {

namespace {

WriteStepHook& installedHook() {
    static WriteStepHook hook;
    return hook;
}

}  // namespace

void setWriteStepHook(WriteStepHook hook) {
    installedHook() = std::move(hook);
}

void reachWriteStep(WriteStep step, std::string_view path) {
    if (const WriteStepHook& hook = installedHook()) hook(step, path);
}

}  // namespace engine
