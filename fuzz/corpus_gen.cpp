// Writes the seed corpus of every fuzz target from the project's own
// generators: bundles as bx-bundle builds them, the release's file list,
// frames and envelopes as the game server sends them, encrypted bodies,
// a zip made by BXZip, a keyed database, a signed list, check replies.
//   fuzz_corpus_gen <out folder> <player read-only folder> <update release folder>
// Deterministic but for the key pair and salts, which are random by design.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "devserver/GameServer.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/PlayerPrefs.h"
#include "net/BXHttp.h"
#include "net/ByteArray.h"
#include "net/NetworkHelper.h"
#include "res/BXZip.h"
#include "res/FileListSignature.h"
#include "res/SQLiteConnection.h"

namespace fs = std::filesystem;

namespace {
std::string out;
// Each target gets its own folder below the output folder. Writing a name again replaces the
// earlier file, so a rerun refreshes the corpus instead of adding to it.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(out) / target);
    std::ofstream(fs::path(out) / target / name, std::ios::binary) << bytes;
}
std::string Read(const fs::path& p) { return engine::FileSystem::ReadFile(p.string()); }
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
}  // namespace

// Returns 2 for wrong arguments and 1 when the archive cannot be built. `out` has to be set before
// the first Seed call, because Seed builds its paths from it.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_corpus_gen OUT READONLY RELEASE\n");
        return 2;
    }
    out = argv[1];
    const fs::path readOnly = argv[2], release = argv[3];
    const std::string work = (fs::temp_directory_path() / "bx-fuzz-corpus-gen").string();
    // Leftovers of an earlier run must go first: an old q47.db would already hold the table
    // created below, and old stored settings would mix into the prefs seed.
    fs::remove_all(work);
    // The engine works on scratch folders, so the PlayerPrefs calls below write there and not into
    // the player folder given as an argument.
    engine::EngineOptions options;
    options.writableFolder = work + "/w";
    options.readOnlyFolder = work + "/r";
    engine::Engine eng(options);

    for (auto& entry : fs::recursive_directory_iterator(readOnly / "AssetBundle"))
        if (entry.is_regular_file()) {
            const std::string name = entry.path().filename().string();
            // The manifest bundle feeds a target of its own. Subfolders are dropped from the seed
            // name, so of two bundles with equal file names the later one stays.
            Seed(name == "resloadmanifest.abundle" ? "manifest" : "bundle", name, Read(entry.path()));
        }
    engine::BundleWriter mesh;
    // The smallest useful mesh: nine numbers make three vertices, six make their three uv pairs,
    // and the single triangle uses indices 0 to 2.
    mesh.Add("quad", "Mesh", R"({"vertices":[0,0,0,1,0,0,1,1,0],"uv":[0,0,1,0,1,1],"triangles":[0,1,2]})");
    mesh.Add("t", "Texture2D", R"({"width":1,"height":1,"pixels":[1,2,3,4]})");
    Seed("bundle", "mesh.abundle", mesh.Build());

    const std::string list = Read(release / "files" / "_files.txt");
    // The target picks its reader by the lowest bit of the first byte: 0 selects the file list, 1
    // the reply. The zero byte needs the counted constructor, since a "\0" literal would convert
    // to an empty string.
    Seed("update_lists_replies", "list", std::string(1, '\0') + list);
    Seed("update_lists_replies", "reply", "\x01{\"type\":1,\"newver\":\"1.0.1\",\"url_hotfix\":\"http://h/hotfix\",\"force\":0}");
    Seed("version_reply", "hot", R"({"type":1,"newver":"9.9.9.10","url":"","url_hotfix":"http://127.0.0.1/hotfix","force":1,"mode":1,"data":""})");
    Seed("version_reply", "none", R"({"type":0})");
    Seed("version_reply", "package", R"({"type":2,"url":"http://127.0.0.1/q47.apk","mode":3})");

    // The target takes its chunk size from this byte: 7 % 32 + 1 gives chunks of 8 bytes, so a
    // frame longer than that arrives in pieces.
    std::string frames = std::string(1, '\x07');
    for (auto m : {bxdev::GameServer::Reply(1, 5, "data"), bxdev::GameServer::Push("welcome")}) frames += Bytes(bxdev::GameServer::Frame(m));
    Seed("net_frame_cut", "frames", frames);
    // The envelope target parses without a frame header, so the four bytes in front of the
    // envelope are cut off.
    Seed("net_envelope_parse", "reply", Bytes(bxdev::GameServer::Frame(bxdev::GameServer::Reply(3, 7, "x"))).substr(4));
    Seed("http_decrypt", "rc4", Bytes(bx::BXHttp::Encrypt("{\"a\":1}", bx::CipherType::Rc4_Crc32)));
    Seed("http_decrypt", "none", Bytes(bx::BXHttp::Encrypt("{\"a\":1}", bx::CipherType::None)));
    Seed("translate_json_string", "record", R"({"key":"hello","args":["a","b"]})");

    Seed("settings_file", "player", Read(readOnly / "bx-settings.json"));
    engine::PlayerPrefs::SetString("version", "9.9.9.10");
    engine::PlayerPrefs::SetInt("NeedUncompressAssets", 1);
    engine::PlayerPrefs::SetFloat("volume", 0.5f);
    engine::PlayerPrefs::Save();
    // Save has to come before this read, which takes the file from the engine's writable folder.
    Seed("stored_settings", "prefs", Read(options.writableFolder + "/PlayerPrefs.json"));

    // The tree covers a nested file, a top-level file and an empty folder. Each temporary stream
    // closes at the end of its statement, so the bytes are on disk before Zip reads them.
    fs::create_directories(work + "/src/AssetBundle/ui");
    std::ofstream(work + "/src/AssetBundle/ui/a.abundle") << "bundle bytes";
    std::ofstream(work + "/src/AssetBundle/b.txt") << "text";
    fs::create_directories(work + "/src/AssetBundle/empty");
    // A returned value is the error text; an empty result means the archive was written, named
    // after the zipped folder.
    if (auto error = bx::BXZip::Zip(work, work + "/src/AssetBundle", nullptr)) {
        std::fprintf(stderr, "zip: %s\n", error->c_str());
        return 1;
    }
    Seed("zip_extract", "bundles.zip", Read(work + "/AssetBundle.zip"));

    {
        // The key is the one the keyed_database target tries first, so this seed opens there. The
        // inner scope ends the connection before the file is read.
        bx::SQLiteConnection db("fuzz-key", work + "/q47.db", bx::SQLiteOpenFlags::ReadWrite | bx::SQLiteOpenFlags::Create);
        for (const char* sql : {"CREATE TABLE lang (id INTEGER PRIMARY KEY, zh TEXT, en TEXT)",
                                "INSERT INTO lang VALUES (1, 'a', 'b')"}) {
            db.CommandText = sql;
            db.Prepare();
            db.Step();
        }
        db.Close();
    }
    Seed("keyed_database", "q47.db", Read(work + "/q47.db"));

    auto [privateKey, publicKey] = bx::FileListSignature::GenerateKeyPair();
    // The target splits at the first two \x01 bytes into key, signature and list, so the list may
    // contain that byte itself. The key pair is new on each run, and so is this seed.
    Seed("signature_key", "signed", publicKey + "\x01" + bx::FileListSignature::Sign(list, privateKey) + "\x01" + list);
    fs::remove_all(work);
    return 0;
}
