#pragma once
// Shared set-up of the resource tests: a fresh engine whose read-only folder
// holds a fixture's bundles (built by bx-bundle at build time).
#include <filesystem>
#include <string>

#include "res/BXResources.h"
#include "res/BxResUnit.h"
#include "support/TestEngine.h"

namespace restest {

inline std::string FixtureBundles(const std::string& fixture) {
    return std::string(BX_RES_FIXTURES) + "/" + fixture + "/AssetBundle";
}

inline void CopyFolder(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

class ResFixture : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bx::BxResUnit::Reset();
        bx::BXResources::multiBundleLoaders.clear();
    }
    void TearDown() override {
        bx::BxResUnit::Reset();
        bx::BXResources::multiBundleLoaders.clear();
        EngineFixture::TearDown();
    }
    void Ship(const std::string& fixture) { CopyFolder(FixtureBundles(fixture), readOnly + "/AssetBundle"); }
    void Download(const std::string& fixture) { CopyFolder(FixtureBundles(fixture), writable + "/AssetBundle"); }
};

}  // namespace restest
