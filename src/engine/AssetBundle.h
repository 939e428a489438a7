#pragma once
// Bundles: the engine's container of assets, one file per bundle.
//
// File layout (little-endian), starting at the byte offset the caller gives
// (the framework skips a header as long as the file name):
//   "BXAB" | version u32 (1) | flags u32 (1: scene bundle) | entry count u32
//   | table length u32 | CRC-32 of the table u32 | table | payloads
// Table entry: name (u16 length + bytes; lower case but for scenes) | type name (u16 + bytes)
//   | payload offset u64 (from the start of the payloads) | length u64
//   | CRC-32 of the payload u32 | reference count u16 | references (u16 + bytes)
// Several entries may share a name with different types. Scene bundles hold
// entries of type "Scene", registered with the scene manager when opened.
//
// Bundle files come from the network: the reader checks every length and
// offset against the file and answers none (with LastOpenError telling which
// check failed) on any inconsistency.
//
// Lifetime: an open bundle is kept by the engine until Unload. Unload(false)
// releases the bundle and leaves its loaded objects alive; Unload(true)
// destroys them too, so their handles test dead. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Routine.h"

namespace engine {

class AssetBundle final : public Object {
public:
    struct Entry {
        std::string name, type;
        uint64_t offset = 0, length = 0;
        uint32_t crc = 0;
        std::vector<std::string> references;
    };

    // Opens the bundle data that starts at `offset` in the file; none when the
    // file is missing or damaged (logged, reason in LastOpenError).
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, uint64_t offset = 0);
    // The same from bytes already in memory (`name` names it in logs).
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, uint64_t offset, const std::string& name);
    // Why the last open on this thread failed; "" after a success.
    static const std::string& LastOpenError();
    // Every bundle open now.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();

    // The first asset of that name whose type is `type` or derives from it
    // (names compare in lower case); the same object on every call; none when
    // there is none or its payload is damaged (logged).
    std::shared_ptr<Object> LoadAsset(const std::string& name, const AssetType& type);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, T::StaticType()));
    }
    bool Contains(const std::string& name) const;
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;
    bool isStreamedSceneAssetBundle() const { return _scene; }
    const std::vector<Entry>& entries() const { return _entries; }
    const std::string& path() const { return _path; }

    // Releases the bundle; with `unloadAllLoadedObjects` its loaded objects
    // are destroyed as well. Pairs with LoadFromFile.
    void Unload(bool unloadAllLoadedObjects);

    AssetBundle() = default;

protected:
    void DestroyNow() override;

private:
    friend class AssetBundleCreateRequest;
    static std::shared_ptr<AssetBundle> Parse(std::string bytes, uint64_t offset, const std::string& path);
    void RegisterScenes();
    std::string _path;
    std::string _bytes;
    uint64_t _payloadStart = 0;
    bool _scene = false;
    std::vector<Entry> _entries;
    std::vector<std::shared_ptr<Object>> _loaded;  // parallel to _entries
};

// A step-wise open: the first step reads the file, the second checks and
// opens it. Run it as a routine (WaitFor-style nested body) or call MoveNext.
class AssetBundleCreateRequest final : public IRoutineBody {
public:
    AssetBundleCreateRequest(std::string path, uint64_t offset) : _path(std::move(path)), _offset(offset) {}
    bool MoveNext() override;
    Wait Current() const override { return NextFrame(); }
    bool isDone() const { return _step >= 2; }
    // The bundle once done; none when it failed or is not done.
    std::shared_ptr<AssetBundle> assetBundle() const { return _bundle; }

private:
    std::string _path;
    uint64_t _offset;
    int _step = 0;
    bool _readOk = false;
    std::string _bytes;
    std::shared_ptr<AssetBundle> _bundle;
};

std::shared_ptr<AssetBundleCreateRequest> LoadAssetBundleFromFileAsync(const std::string& path, uint64_t offset = 0);

// Builds bundle files (tools and tests).
class BundleWriter {
public:
    void Add(const std::string& name, const std::string& type, std::string payload,
             std::vector<std::string> references = {});
    void set_scene(bool scene) { _scene = scene; }
    // The bundle data without the file header.
    std::string Build() const;
    // Writes `header` bytes of file header (the bytes of `headerText`, or of
    // the file name, repeated or cut to length) and then the bundle data,
    // atomically.
    void Write(const std::string& path, uint64_t header, const std::string& headerText = "") const;

private:
    bool _scene = false;
    std::vector<std::pair<AssetBundle::Entry, std::string>> _entries;
};

}  // namespace engine
