#include "res/StagedUpdate.h"

#include <filesystem>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/Exceptions.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "res/BxResUnit.h"
#include "res/VersionManager.h"

namespace bx {

namespace fs = std::filesystem;

namespace {
StagedUpdate::StepHook& Hook() {
    static StagedUpdate::StepHook hook;
    return hook;
}

struct Steps {
    int next = 1;
    void operator()(std::string_view what, std::string_view path = {}) {
        int step = next++;
        if (auto& hook = Hook()) hook(step, std::string(what).append(path));
    }
};

struct Journal {
    std::string version;
    struct File {
        std::string staged, path;
    };
    std::vector<File> files;
};

std::string FolderOf(const std::string& w) { return w + "/" + StagedUpdate::FolderName; }

std::string JournalText(const Journal& j) {
    nlohmann::json doc;
    doc["version"] = j.version;
    doc["files"] = nlohmann::json::array();
    for (auto& f : j.files) doc["files"].push_back({{"staged", f.staged}, {"path", f.path}});
    return doc.dump(1);
}

// The journal names only staged files of its own folder and confined targets.
Journal ReadJournal(const std::string& path) {
    auto doc = nlohmann::json::parse(engine::FileSystem::ReadFile(path));
    Journal j;
    j.version = doc.at("version").get<std::string>();
    for (auto& f : doc.at("files")) {
        Journal::File file{f.at("staged").get<std::string>(), f.at("path").get<std::string>()};
        if (!HotfixMetaInfo::IsSafePath(file.path) || !HotfixMetaInfo::IsSafePath(file.staged) ||
            file.staged.find('/') != std::string::npos)
            throw engine::FormatException("the update journal names a refused path: " + file.path);
        j.files.push_back(std::move(file));
    }
    return j;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

void RemoveFolder(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) engine::Debug::LogError("cannot remove " + folder + ": " + ec.message());
}

// Step 3 of a commit; each part is skipped when it was done before a kill.
// The moves and the list are renames that reach the disk together, in one
// flush of the file system before the version is stored; the journal goes
// only after both, so a power cut before that completes the journal again.
// Its removal is flushed too: a journal that came back after a later
// version was stored would set the version back.
void Apply(const std::string& w, const Journal& j, Steps& step) {
    const std::string folder = std::string(StagedUpdate::FolderName) + "/";
    engine::FileSystem::FileBatch files(w);
    for (auto& f : j.files) {
        step("before move ", f.path);
        std::string staged = folder + f.staged;
        if (files.IsFile(staged)) {
            BxResUnit::UnloadBundleByFileName(w + "/" + f.path);
            files.Move(staged, f.path);
        }
        step("after move ", f.path);
    }
    step("before list");
    std::string list = folder + HotfixMetaInfo::FileListName;
    if (files.IsFile(list)) files.Move(list, HotfixMetaInfo::FileListName);
    engine::FileSystem::SyncFileSystem(w);
    step("after list");
    step("before version");
    VersionManager::SetVersion(j.version);
    engine::PlayerPrefs::Save();
    step("after version");
    std::error_code ec;
    fs::remove(FolderOf(w) + "/" + StagedUpdate::JournalName, ec);
    try {
        engine::FileSystem::SyncFileSystem(w);
    } catch (const std::exception& e) {
        // The update is in place; at worst its journal is completed again.
        engine::Debug::LogError(e.what());
    }
    RemoveFolder(FolderOf(w));
    step("done");
}
}  // namespace

void StagedUpdate::SetStepHook(StepHook hook) { Hook() = std::move(hook); }

StagedUpdate::StagedUpdate(std::string writableDir) : _writableDir(std::move(writableDir)), _folder(FolderOf(_writableDir)) {
    RemoveFolder(_folder);
    std::error_code ec;
    fs::create_directories(_folder, ec);
    if (ec) throw engine::IOException("cannot create " + _folder + ": " + ec.message());
}

StagedUpdate::~StagedUpdate() { Discard(); }

std::string StagedUpdate::StagedFile(size_t index) const { return _folder + "/" + std::to_string(index); }

void StagedUpdate::Commit(const std::vector<HotfixMetaInfo>& files, const std::string& mergedList,
                          const std::string& newver) {
    Steps step;
    Journal journal{newver, {}};
    engine::FileSystem::FileBatch targets(_writableDir);
    const std::string folder = std::string(FolderName) + "/";
    for (size_t i = 0; i < files.size(); ++i) {
        std::string staged = std::to_string(i);
        if (!targets.IsFile(folder + staged))
            throw engine::IOException("the staged file of " + files[i].Path() + " is missing");
        targets.Check(files[i].Path());
        journal.files.push_back({std::move(staged), files[i].Path()});
    }
    targets.Check(HotfixMetaInfo::FileListName);
    // The staged files, the merged list and the journal's bytes reach the
    // disk in one flush; the journal's name is given to it only after that,
    // so a journal always names files that are whole on the disk.
    engine::FileSystem::WriteFileAtomic(_folder, HotfixMetaInfo::FileListName, mergedList,
                                        engine::FileSystem::Flush::Later);
    engine::FileSystem::AtomicWriter journalFile(_folder, JournalName);
    journalFile.Write(JournalText(journal));
    engine::FileSystem::SyncFileSystem(_writableDir);
    step("staged");
    journalFile.Commit(engine::FileSystem::Flush::NameOnly);
    _journalWritten = true;
    step("journal written");
    Apply(_writableDir, journal, step);
}

void StagedUpdate::Discard() {
    if (_journalWritten) return;  // completed now or at the next start
    RemoveFolder(_folder);
}

bool StagedUpdate::CompletePending(const std::string& writableDir) {
    const std::string folder = FolderOf(writableDir);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) return false;
    const std::string journalPath = folder + "/" + JournalName;
    if (!IsFile(journalPath)) {
        engine::Debug::Log("an unfinished hot update is discarded");
        RemoveFolder(folder);
        return false;
    }
    Journal journal;
    try {
        journal = ReadJournal(journalPath);
    } catch (const std::exception& e) {
        // Written atomically, so only a damaged disk gets here: what it moved
        // is found by the next update's check of the local files.
        engine::Debug::LogError("the hot update journal " + journalPath + " cannot be read, discarded: " + e.what());
        RemoveFolder(folder);
        return false;
    }
    engine::Debug::Log("completing the hot update to " + journal.version);
    Steps step;
    try {
        Apply(writableDir, journal, step);
    } catch (const std::exception& e) {
        throw engine::IOException("the hot update to " + journal.version + " cannot be completed: " + e.what());
    }
    return true;
}

void StagedUpdate::DiscardPending(const std::string& writableDir) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(FolderOf(writableDir), ec))) RemoveFolder(FolderOf(writableDir));
}

}  // namespace bx
