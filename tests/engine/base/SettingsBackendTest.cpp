// The settings store over its memory backend against the same store over its database: what the game
// does with a store (typed values, conversions, deletes, a restart, a unit of work undone) must look
// the same on both.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/base/SettingsBackend.h"
#include "engine/base/SettingsStore.h"
#include "tests/engine/base/TestSupport.h"

namespace {

using engine::SettingsStore;

// Plays one session of store use and writes down everything it reads.
std::string playAndRead() {
    std::ostringstream seen;
    auto reopen = [] {
        SettingsStore::resetInstance();
        return &SettingsStore::getInstance();
    };
    SettingsStore* s = reopen();
    s->setBoolForKey("flag", true);
    s->setIntegerForKey("count", -7);
    s->setFloatForKey("ratio", 0.1f);
    s->setDoubleForKey("money", 1.0e15 + 0.5);
    s->setStringForKey("name", "灯り 1500.000000");
    s->setStringForKey("whole", "1500.000000");
    s->setStringForKey("gone", "x");
    EXPECT_TRUE(s->flush());
    s->deleteValueForKey("gone");
    s->setIntegerForKey("unflushed", 3);  // the store flushes what is left when it closes

    s = reopen();
    seen.precision(17);
    seen << s->getBoolForKey("flag") << ' ' << s->getIntegerForKey("count") << ' '
         << s->getFloatForKey("ratio") << ' ' << s->getDoubleForKey("money") << ' '
         << s->getStringForKey("name") << ' ' << s->getIntegerForKey("whole") << ' '
         << s->getStringForKey("count") << ' ' << s->getIntegerForKey("missing", 9) << ' '
         << s->hasKey("gone") << ' ' << s->getIntegerForKey("unflushed") << '\n';

    // A unit of work undone: the pending keys go back to what is committed, before and after a commit.
    s->setIntegerForKey("count", 100);
    s->setStringForKey("fresh", "new");
    s->discardPending();
    seen << s->getIntegerForKey("count") << ' ' << s->hasKey("fresh") << '\n';
    s->setIntegerForKey("count", 200);
    s->deleteValueForKey("flag");
    const auto priors = s->pendingPriors();
    EXPECT_TRUE(s->flushOrRevert());
    s->restore(priors);
    EXPECT_TRUE(s->flush());
    s = reopen();
    seen << s->getIntegerForKey("count") << ' ' << s->getBoolForKey("flag") << ' ' << s->isPersistent() << ' '
         << s->isReadOnly() << ' ' << s->checkpoint() << '\n';
    SettingsStore::resetInstance();
    return seen.str();
}

TEST(SettingsBackend, TheMemoryStoreBehavesAsTheDatabase) {
    testing_support::TempDir dir;
    SettingsStore::setDatabasePath(dir.file("settings.sqlite"));
    const std::string onDisk = playAndRead();

    auto shelf = std::make_shared<engine::MemorySettingsShelf>();
    SettingsStore::keepInMemory(shelf);
    const std::string inMemory = playAndRead();
    SettingsStore::keepInMemory(nullptr);
    SettingsStore::setDatabasePath("");

    EXPECT_EQ(inMemory, onDisk);
    EXPECT_EQ(onDisk,
              "1 -7 0.10000000149011612 1000000000000000.5 灯り 1500.000000 1500 -7 9 0 3\n"
              "-7 0\n"
              "-7 1 1 0 1\n");
    // What the memory store committed is on the shelf its owner keeps.
    EXPECT_EQ(shelf->values.count("count"), 1u);
}

}  // namespace
