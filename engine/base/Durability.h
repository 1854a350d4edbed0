#pragma once

#include <functional>

namespace engine {

// Called once a commit of saved data is complete (a settings-store flush, a batch of files renamed into
// place). Natively the commit's fsyncs already made it last and nothing is installed; the browser's
// files live in memory, and its host copies the folder to IndexedDB from here, so that a tab closed or
// reloaded at any moment finds the last committed state.
void setCommitListener(std::function<void()> listener);
void committed();

}  // namespace engine
