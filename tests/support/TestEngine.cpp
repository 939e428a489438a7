/*
 * Gives a test its own engine: two new temporary folders are made, the read-only one is filled
 * with the framework's bundles, and only then is the engine built over both. A restart replaces
 * the engine alone, so what the old one wrote to the folders is there for the new one. The clock
 * is manual, so time moves by the steps a test asks for.
 */
#include "support/TestEngine.h"

#include <atomic>
#include <unistd.h>

namespace bxtest {

// The process id keeps test processes running side by side apart, and the counter keeps the
// folders within one process apart. The removal clears what an earlier process with the same id
// may have left.
std::string MakeTempFolder(const std::string& hint) {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("bx-" + hint + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
}

engine::EngineOptions EngineFixture::Options() {
    engine::EngineOptions o;
    o.writableFolder = writable;
    o.readOnlyFolder = readOnly;
    o.manualClock = true;
    return o;
}

void ShipFrameworkBundles(const std::string& readOnlyFolder) {
    // The framework's own templates ("p/") and its language source ("o/"),
    // as the player ships them.
    const std::filesystem::path shipped = BX_FRAMEWORK_BUNDLES;
    for (const char* folder : {"p", "o"}) {
        std::filesystem::path to = std::filesystem::path(readOnlyFolder) / "AssetBundle" / folder;
        std::filesystem::create_directories(to);
        std::filesystem::copy(shipped / folder, to,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
}

void EngineFixture::SetUp() {
    writable = MakeTempFolder("w");
    readOnly = MakeTempFolder("r");
    ShipFrameworkBundles(readOnly);
    log = std::make_shared<engine::MemoryLogSink>();
    engine::Debug::AddSink(log);
    eng = std::make_unique<engine::Engine>(Options());
}

void EngineFixture::RestartEngine() {
    // The old engine is destroyed before the new one is constructed; assigning directly would have
    // both alive at once over the same folders.
    eng.reset();
    eng = std::make_unique<engine::Engine>(Options());
}

void EngineFixture::TearDown() {
    // The engine goes before its sink and its folders, so its shutdown can still log and touch
    // files. The error codes keep a failed removal from throwing.
    eng.reset();
    engine::Debug::RemoveSink(log);
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
    std::filesystem::remove_all(readOnly, ec);
}

void EngineFixture::Frames(int frames, float delta) {
    for (int i = 0; i < frames; ++i) eng->Step(delta);
}

}  // namespace bxtest
