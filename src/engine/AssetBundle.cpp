/*
 * Opens, serves and writes bundle containers held wholly in memory. File, memory and step-wise
 * opens all end in Parse, which checks the header and table before it lists the bundle in
 * OpenBundles, the list that keeps it alive. Payloads stay as raw bytes until LoadAsset checks and
 * decodes one, then caches the object in the slot that matches its entry. Scene payloads are
 * instead decoded at open and handed to the scene manager as callbacks holding a weak handle to
 * the bundle. Unload drops the bytes and either destroys the loaded objects or moves them to
 * KeptObjects. BundleWriter emits the layout that Parse reads, so the two must change together.
 */
#include "engine/AssetBundle.h"
#include "engine/Strings.h"
#include "engine/WebRequest.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"

namespace engine {

// ---- [SECTION] helpers -------------------------------------------------------------

namespace {
constexpr char kMagic[4] = {'B', 'X', 'A', 'B'};
constexpr uint32_t kVersion = 1;
// Six 4-byte fields: magic, version, flags, entry count, table length and table checksum.
constexpr uint64_t kFixedHeader = 24;

// Per thread, so an open on one thread does not overwrite the reason another is about to read.
thread_local std::string t_lastError;

std::vector<std::shared_ptr<AssetBundle>>& OpenBundles() {
    static std::vector<std::shared_ptr<AssetBundle>> bundles;
    return bundles;
}
// Objects of bundles unloaded without their objects stay loaded here.
std::vector<std::shared_ptr<Object>>& KeptObjects() {
    // These strong references keep the objects alive; they are dropped only by the sweep in
    // Unload(true), once the objects are destroyed.
    static std::vector<std::shared_ptr<Object>> kept;
    return kept;
}

using strings::Lower;

// zlib takes a 32-bit length, so larger input is fed in chunks of at most 1 GiB, each continuing
// the running checksum.
uint32_t Crc(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        uInt n = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), n);
        done += n;
    }
    return static_cast<uint32_t>(crc);
}

// A bounds-checked cursor over bytes it does not own, so the buffer must outlive it. A failed Text
// may already have consumed its length prefix, so callers stop at the first false.
class Reader {
public:
    Reader(std::string_view data) : _d(data) {}
    bool U16(uint16_t& v) { return Int(v, 2); }
    bool U32(uint32_t& v) { return Int(v, 4); }
    bool U64(uint64_t& v) { return Int(v, 8); }
    bool Text(std::string& s) {
        uint16_t n;
        if (!U16(n) || _d.size() - _at < n) return false;
        s.assign(_d.substr(_at, n));
        _at += n;
        return true;
    }
    bool AtEnd() const { return _at == _d.size(); }

private:
    template <class T>
    bool Int(T& v, size_t n) {
        // _at never passes the end, so this subtraction cannot wrap, whereas adding n to _at and
        // comparing could.
        if (_d.size() - _at < n) return false;
        uint64_t x = 0;
        // Lowest byte first whatever the host's byte order: bytes 01 02 give 513. The unsigned
        // char step keeps bytes of 0x80 and above from being sign-extended over the higher bits.
        for (size_t i = 0; i < n; ++i) x |= static_cast<uint64_t>(static_cast<unsigned char>(_d[_at + i])) << (8 * i);
        v = static_cast<T>(x);
        _at += n;
        return true;
    }
    std::string_view _d;
    size_t _at = 0;
};

void PutInt(std::string& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutText(std::string& out, const std::string& s) {
    // The length prefix is 16 bits wide, so 65535 bytes is the longest text that can be written.
    if (s.size() > 0xffff) throw ArgumentException("bundle name too long: " + s.substr(0, 64));
    PutInt(out, s.size(), 2);
    out += s;
}

// Returns null so that callers can record, log and leave in one statement.
std::shared_ptr<AssetBundle> Fail(const std::string& path, const std::string& why) {
    t_lastError = why;
    Debug::LogError("bundle '" + path + "' cannot be opened: " + why);
    return nullptr;
}

// A bundle of a read-only folder that is an address (a packaged folder
// served over HTTP) is fetched whole, blocking, as the packaged folder's
// files are read on a phone.
bool ReadWhole(const std::string& path, std::string& out) {
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
        auto fetched = WebRequest::Fetch(path, 60);
        if (!fetched.error.empty() || fetched.responseCode != 200) return false;
        out = std::move(fetched.body);
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
}  // namespace

// ---- [SECTION] opening ---------------------------------------------------------------

const std::string& AssetBundle::LastOpenError() { return t_lastError; }

// Returns a copy, so a caller can unload bundles while walking the result.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() { return OpenBundles(); }

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, uint64_t offset) {
    std::string bytes;
    if (!ReadWhole(path, bytes)) return Fail(path, "file cannot be read");
    return Parse(std::move(bytes), offset, path);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, uint64_t offset, const std::string& name) {
    return Parse(std::move(bytes), offset, name);
}

std::shared_ptr<AssetBundle> AssetBundle::Parse(std::string bytes, uint64_t offset, const std::string& path) {
    t_lastError.clear();
    uint64_t size = bytes.size();
    // The offset is tested first so that size - offset cannot wrap. With 40 bytes and offset 30,
    // the 10 left are fewer than 24 and the open fails.
    if (offset > size || size - offset < kFixedHeader) return Fail(path, "file shorter than its header");
    std::string_view view(bytes);
    Reader head(view.substr(offset, kFixedHeader));
    if (view.substr(offset, 4) != std::string_view(kMagic, 4)) return Fail(path, "bad magic");
    uint32_t skip = 0, version = 0, flags = 0, count = 0, tocLength = 0, tocCrc = 0;
    // Steps over the magic, already compared as bytes. The results of these six reads can be
    // ignored because the view holds exactly 24 bytes.
    head.U32(skip);
    head.U32(version);
    head.U32(flags);
    head.U32(count);
    head.U32(tocLength);
    head.U32(tocCrc);
    if (version != kVersion) return Fail(path, "unknown version " + std::to_string(version));
    // Only bit 0, the scene flag, is known; a file with any other bit set is refused rather than
    // half understood.
    if ((flags & ~1u) != 0) return Fail(path, "unknown flags");
    if (tocLength > size - offset - kFixedHeader) return Fail(path, "table of contents past the end of the file");
    std::string_view toc = view.substr(offset + kFixedHeader, tocLength);
    if (Crc(toc) != tocCrc) return Fail(path, "table of contents checksum mismatch");
    auto bundle = std::make_shared<AssetBundle>();
    // Entry offsets count from here. With offset 10 and a 100-byte table the payloads start at
    // 134.
    bundle->_payloadStart = offset + kFixedHeader + tocLength;
    uint64_t payloadSize = size - bundle->_payloadStart;
    Reader r(toc);
    // Each entry takes at least 26 bytes, which bounds the count before any allocation.
    if (count > tocLength / 26 + 1) return Fail(path, "entry count does not fit the table");
    // The 26 bytes are two empty texts (2 + 2), offset and length (8 + 8), checksum (4) and
    // reference count (2). A 260-byte table thus lets at most 11 entries past the check above.
    bundle->_entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        uint16_t refs;
        // The field order must match BundleWriter::Build; the first read that fails ends the
        // chain.
        if (!r.Text(e.name) || !r.Text(e.type) || !r.U64(e.offset) || !r.U64(e.length) || !r.U32(e.crc) || !r.U16(refs))
            return Fail(path, "table entry " + std::to_string(i) + " is cut short");
        if (e.name.empty()) return Fail(path, "table entry " + std::to_string(i) + " has no name");
        // Compared in two steps because offset + length could overflow 64 bits. With 100 payload
        // bytes, offset 90 and length 20 fail since only 10 remain; an empty payload at offset 100
        // passes.
        if (e.offset > payloadSize || e.length > payloadSize - e.offset)
            return Fail(path, "payload of '" + e.name + "' lies past the end of the file");
        for (uint16_t k = 0; k < refs; ++k) {
            std::string ref;
            if (!r.Text(ref)) return Fail(path, "references of '" + e.name + "' are cut short");
            e.references.push_back(std::move(ref));
        }
        bundle->_entries.push_back(std::move(e));
    }
    if (!r.AtEnd()) return Fail(path, "table of contents has trailing bytes");
    bundle->_scene = (flags & 1u) != 0;
    bundle->_path = path;
    // The views and readers above point into bytes, so nothing may read through them after this
    // move.
    bundle->_bytes = std::move(bytes);
    // One empty slot per entry; LoadAsset uses the same index for both vectors.
    bundle->_loaded.resize(bundle->_entries.size());
    bundle->set_name(std::filesystem::path(path).filename().string());
    // Reached only after every table check has passed, so a failed open leaves nothing in the
    // list.
    OpenBundles().push_back(bundle);
    if (bundle->_scene) bundle->RegisterScenes();
    return bundle;
}

// Step 0 reads and returns true; step 1 parses, or reports the failed read, and returns false.
// Further calls change nothing. The read blocks within its step.
bool AssetBundleCreateRequest::MoveNext() {
    if (_step == 0) {
        _readOk = ReadWhole(_path, _bytes);
        _step = 1;
        return true;
    }
    if (_step == 1) {
        _bundle = _readOk ? AssetBundle::Parse(std::move(_bytes), _offset, _path) : Fail(_path, "file cannot be read");
        _bytes.clear();
        _step = 2;
    }
    return false;
}

// Nothing is read until the first MoveNext.
std::shared_ptr<AssetBundleCreateRequest> LoadAssetBundleFromFileAsync(const std::string& path, uint64_t offset) {
    return std::make_shared<AssetBundleCreateRequest>(path, offset);
}

// ---- [SECTION] loading -----------------------------------------------------------------

std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& name, const AssetType& type) {
    // Unload empties _loaded and _bytes but leaves _entries, so without this test the loop would
    // index past the end of _loaded.
    if (_destroyed) return nullptr;
    std::string key = Lower(name);
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (Lower(e.name) != key) continue;
        const AssetType* stored = AssetType::Find(e.type);
        // Keeps searching, since a later entry may share the name: if "icon" is stored first as a
        // Texture2D and then as a Sprite, a request for Sprite passes over the first.
        if (!stored || !stored->IsA(type)) continue;
        // A cached object that has since been destroyed is not returned; it is built afresh from
        // the payload and replaces the old one in the slot.
        if (_loaded[i] && !_loaded[i]->IsDestroyed()) return _loaded[i];
        std::string_view payload = std::string_view(_bytes).substr(_payloadStart + e.offset, e.length);
        // Payload checksums are tested at load, not at open, so one damaged asset does not stop
        // the others from loading. The search ends here without trying later entries of the same
        // name.
        if (Crc(payload) != e.crc) {
            Debug::LogError("bundle '" + _path + "': payload of '" + e.name + "' is damaged");
            return nullptr;
        }
        std::string error;
        auto made = stored->Create(e.name, std::string(payload), &error);
        if (!made) {
            Debug::LogError("bundle '" + _path + "': " + error);
            return nullptr;
        }
        _loaded[i] = made;
        return made;
    }
    return nullptr;
}

// Ignores the type, so true does not promise that LoadAsset finds a match for a given type. It
// still answers after Unload.
bool AssetBundle::Contains(const std::string& name) const {
    std::string key = Lower(name);
    for (auto& e : _entries)
        if (Lower(e.name) == key) return true;
    return false;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (auto& e : _entries)
        if (e.type != "Scene") out.push_back(e.name);
    return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    for (auto& e : _entries)
        if (e.type == "Scene") out.push_back(e.name);
    return out;
}

void AssetBundle::RegisterScenes() {
    if (!Engine::TryCurrent()) return;
    // Shared by all bundles and counted down per registered scene: -1000, -1001 and so on. Scenes
    // skipped as damaged use up no index.
    static int nextIndex = -1000;
    // Weak, so that the callback held by the scene manager does not keep an unloaded bundle alive.
    std::weak_ptr<Object> self = weak_from_this();
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (e.type != "Scene") continue;
        std::string_view payload = std::string_view(_bytes).substr(_payloadStart + e.offset, e.length);
        if (Crc(payload) != e.crc) {
            Debug::LogError("bundle '" + _path + "': scene '" + e.name + "' is damaged");
            continue;
        }
        // A scene is a list of root object nodes: {"roots": [node, ...]}.
        std::vector<std::pair<std::shared_ptr<ObjectTemplate>, std::string>> roots;
        // Parsing without exceptions turns malformed text into a value that is not an object,
        // which ends in the "is not a scene" branch.
        auto data = Json::Value::parse(payload, nullptr, false);
        bool ok = data.is_object() && data.contains("roots") && data["roots"].is_array();
        if (ok) {
            try {
                // The root's own name is stored beside its template, because the template is built
                // under the scene's name. One root that throws drops the whole scene, but the
                // bundle's other scenes still register.
                for (auto& node : data["roots"])
                    roots.emplace_back(ObjectTemplate::FromJson(e.name, node.dump()),
                                       node.is_object() ? node.value("name", std::string()) : std::string());
            } catch (const std::exception& ex) {
                Debug::LogError("bundle '" + _path + "': scene '" + e.name + "': " + ex.what());
                continue;
            }
        } else {
            Debug::LogError("bundle '" + _path + "': scene '" + e.name + "' is not a scene");
            continue;
        }
        std::string sceneName = e.name;
        // The callback owns copies of the templates and the name, so it never reads _bytes or
        // _entries when it runs.
        SceneManager::RegisterScene(sceneName, nextIndex--, [self, roots, sceneName] {
            auto alive = self.lock();
            if (!alive || alive->IsDestroyed()) {
                Debug::LogError("scene '" + sceneName + "' cannot be loaded: its bundle has been unloaded");
                return;
            }
            for (auto& [root, name] : roots) {
                auto* made = root->Instantiate(nullptr);
                made->set_name(name);
            }
        });
    }
}

// ---- [SECTION] unloading ---------------------------------------------------------------

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (_destroyed) return;
    // The open list may hold the last reference; without this one the erase below could delete the
    // bundle in the middle of the method.
    auto keep = shared_from_this();
    auto& open = OpenBundles();
    open.erase(std::remove_if(open.begin(), open.end(), [this](auto& b) { return b.get() == this; }), open.end());
    for (auto& o : _loaded) {
        if (!o) continue;
        if (unloadAllLoadedObjects) Object::DestroyImmediate(o.get());
        else KeptObjects().push_back(o);
    }
    if (unloadAllLoadedObjects) {
        auto& kept = KeptObjects();
        // Also clears out objects kept from earlier Unload(false) calls that have been destroyed
        // since.
        kept.erase(std::remove_if(kept.begin(), kept.end(), [](auto& o) { return o->IsDestroyed(); }), kept.end());
    }
    _loaded.clear();
    _bytes.clear();
    // clear() alone may keep the capacity, which here is the size of the whole file.
    _bytes.shrink_to_fit();
    _destroyed = true;
}

// Destroying the bundle as an object therefore leaves its loaded assets alive in KeptObjects.
void AssetBundle::DestroyNow() { Unload(false); }

// ---- [SECTION] writing ------------------------------------------------------------------

void BundleWriter::Add(const std::string& name, const std::string& type, std::string payload,
                       std::vector<std::string> references) {
    AssetBundle::Entry e;
    // Scene names keep their case because they are registered with the scene manager exactly as
    // stored.
    e.name = type == "Scene" ? name : Lower(name);
    e.type = type;
    e.references = std::move(references);
    // The entry's offset, length and checksum stay zero here; Build works them out from the
    // payload.
    _entries.push_back({std::move(e), std::move(payload)});
}

std::string BundleWriter::Build() const {
    std::string toc, payloads;
    for (auto& [e, payload] : _entries) {
        PutText(toc, e.name);
        PutText(toc, e.type);
        // The size so far is this payload's offset, so the append must come last in the loop.
        // Payloads of 10 and 5 bytes get offsets 0 and 10.
        PutInt(toc, payloads.size(), 8);
        PutInt(toc, payload.size(), 8);
        PutInt(toc, Crc(payload), 4);
        if (e.references.size() > 0xffff) throw ArgumentException("too many references of " + e.name);
        PutInt(toc, e.references.size(), 2);
        for (auto& ref : e.references) PutText(toc, ref);
        payloads += payload;
    }
    std::string out(kMagic, 4);
    PutInt(out, kVersion, 4);
    PutInt(out, _scene ? 1 : 0, 4);
    PutInt(out, _entries.size(), 4);
    PutInt(out, toc.size(), 4);
    // Covers the finished table only; each payload has its own checksum inside it.
    PutInt(out, Crc(toc), 4);
    return out + toc + payloads;
}

void BundleWriter::Write(const std::string& path, uint64_t header, const std::string& headerText) const {
    std::string fileName = headerText.empty() ? std::filesystem::path(path).filename().string() : headerText;
    // Whole repeats are added until the length is reached, then cut: a 7-byte header from "abc"
    // becomes "abcabca". An empty name is filled with zero bytes, as appending nothing would loop
    // forever. Readers must pass the same length as their offset.
    std::string head;
    while (head.size() < header) head += fileName.empty() ? std::string(1, '\0') : fileName;
    head.resize(header);
    FileSystem::WriteFileAtomic(path, head + Build());
}

}  // namespace engine
