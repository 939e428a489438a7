#pragma once
// A fresh engine per test: manual clock, a temporary writable folder, a
// read-only folder holding the framework's bundles, and a log sink the test
// can assert on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace bxtest {

std::string MakeTempFolder(const std::string& hint);
// Copies the bundles of the framework's own templates and language source,
// built by bx-bundle with the player's, into `readOnlyFolder`/AssetBundle.
// Every engine fixture starts with them.
void ShipFrameworkBundles(const std::string& readOnlyFolder);

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Steps `frames` frames of `delta` seconds each.
    void Frames(int frames, float delta = 1.0f / 60);
    engine::EngineOptions Options();
    // Destroys the engine and makes a new one over the same folders.
    void RestartEngine();

    std::string writable, readOnly;
    std::shared_ptr<engine::MemoryLogSink> log;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace bxtest
