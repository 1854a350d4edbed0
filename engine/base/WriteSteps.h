#pragma once

#include <functional>
#include <string_view>

namespace engine {

// The moments at which saved data reaches the disk. Tests hook them to stop a process exactly there
// (as a phone killing the app would) and check what a restart finds.
enum class WriteStep {
    FileSync,     // an atomic file write, before its temporary file is synced
    FileRename,   // an atomic file write, before the temporary file replaces the old one
    StoreCommit,  // a settings-store transaction, before it is committed
};

using WriteStepHook = std::function<void(WriteStep step, std::string_view path)>;

// One hook for the process; an empty one removes it.
void setWriteStepHook(WriteStepHook hook);
void reachWriteStep(WriteStep step, std::string_view path);

}  // namespace engine
