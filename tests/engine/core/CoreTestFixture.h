/*
 * Gives each test a new director on a virtual clock, so time advances with the steps and not with
 * the wall clock. A derived fixture that overrides SetUp() has to call this one before it uses
 * director.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"

// A fresh director on a virtual clock for every test.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::resetInstance();
        // Installed before getInstance(), so the new director starts on virtual time.
        engine::setClock(std::make_unique<engine::VirtualClock>(1'700'000'000.0));
        director = engine::Director::getInstance();
    }
    void TearDown() override { engine::Director::resetInstance(); }

    void stepFrames(int frames, float dt) {
        for (int i = 0; i < frames; ++i) director->step(dt);
    }
    engine::Scheduler& scheduler() { return *director->getScheduler(); }
    engine::EventDispatcher& dispatcher() { return *director->getEventDispatcher(); }

    engine::Director* director = nullptr;
};
