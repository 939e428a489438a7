#include "res/HotUpdateManager.h"

#include <filesystem>
#include <memory>

#include "app/BXApplication.h"
#include "util/GLobal.h"
#include "util/Util.h"
#include "engine/Exceptions.h"
#include "engine/FileSystem.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/PlayerPrefs.h"
#include "res/BXResources.h"
#include "res/BxResUnit.h"
#include "res/Downloader.h"
#include "res/FileListSignature.h"
#include "res/FileStrategy.h"
#include "res/StagedUpdate.h"
#include "res/VersionManager.h"
#include "ui/Alert.h"
#include "ui/Lang.h"

// Sections: [SECTION] helpers, [SECTION] list and difference,
// [SECTION] prompt and downloads, [SECTION] writing one file

namespace bx {

engine::Ref<engine::GameObject> HotUpdateManager::_downLoader;

// ---- [SECTION] helpers ----

namespace {
constexpr const char* kFileList = HotfixMetaInfo::FileListName;

std::string MessageText(const std::exception& e) {
    if (auto* own = dynamic_cast<const engine::Exception*>(&e)) return std::string(own->ClassName()) + ": " + e.what();
    return std::string("Exception: ") + e.what();
}

// A clone of the download panel; null (logged) when the template is missing,
// so that the update ends with its failure text.
Downloader* NewDownloader() {
    engine::GameObject* object = nullptr;
    try {
        object = BXResources::LoadInstance(Downloader::TemplateName);
    } catch (const engine::NullReferenceException& e) {
        engine::Debug::LogException(e);
        return nullptr;
    }
    auto* downloader = object->GetComponent<Downloader>();
    if (!downloader) {
        engine::Debug::LogError(std::string(Downloader::TemplateName) + " has no Downloader component");
        engine::Object::Destroy(object);
        return nullptr;
    }
    auto* app = BXApplication::TryInstance();
    if (downloader->canvas() && app) downloader->canvas()->worldCamera = engine::Ref<engine::Camera>(app->uiAdapterCamera());
    return downloader;
}

// The records of a list text, bounded: a list longer than the largest one
// the client takes is refused before it is read.
std::vector<HotfixMetaInfo> BoundedList(const std::string& text) {
    auto list = HotfixMetaInfo::ToList(text);
    if (list.size() > HotfixMetaInfo::MaxRecords)
        throw engine::ArgumentException("the file list has more than " + std::to_string(HotfixMetaInfo::MaxRecords) +
                                        " records");
    return list;
}

// Whether the copy of `record` the client would load is the listed file:
// the downloaded copy in W when there is one (size, then MD5), else the
// shipped copy, which is the listed one when the shipped list names it so.
bool LocalCopyMatches(const std::string& w, const HotfixMetaInfo& record, const HotfixMetaInfo::Dictionary* shipped) {
    std::string path = w + "/" + record.Path();
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::is_regular_file(status)) {
        auto size = std::filesystem::file_size(path, ec);
        if (ec || size != static_cast<uintmax_t>(record.Size())) return false;
        try {
            return HotfixMetaInfo::SameMd5(Util::GetMD5Str(path), record.Md5());
        } catch (const std::exception&) {
            return false;
        }
    }
    if (std::filesystem::exists(status)) return false;  // a folder or a link where the file belongs
    const HotfixMetaInfo* original = shipped ? shipped->Find(record.Path()) : nullptr;
    return original && HotfixMetaInfo::SameMd5(original->Md5(), record.Md5());
}

void StoreVersion(const std::string& version) {
    VersionManager::SetVersion(version);
    engine::PlayerPrefs::Save();
}
}  // namespace

HotUpdateManager& HotUpdateManager::Instance() {
    static HotUpdateManager instance;
    return instance;
}

// ---- [SECTION] list and difference ----

void HotUpdateManager::HotUpdate(const P_UpdateData& data, OnUpdateFinish onUpdateFinish) {
    const bool isForce = data.IsForce();
    std::string url = data.url_hotfix + "/" + kFileList;
    UpdateNewFileList(url, [this, data, isForce, onUpdateFinish](const std::optional<std::string>& bytes,
                                                                 const std::optional<std::string>& error) {
        if (error) {
            onUpdateFinish(error->empty() ? std::string("hot update file list download failed") : *error, isForce);
            return;
        }
        if (FileListSignature::Required()) {
            // The list is accepted only with a valid signature of the release step beside it.
            std::string list = bytes.value_or(std::string());
            UpdateNewFileList(data.url_hotfix + "/" + kFileList + FileListSignature::Suffix,
                              [this, data, isForce, onUpdateFinish, list](const std::optional<std::string>& signature,
                                                                          const std::optional<std::string>& sigError) {
                                  try {
                                      if (sigError) throw engine::InvalidOperationException("the file list's signature is missing");
                                      FileListSignature::Verify(list, signature.value_or(std::string()));
                                  } catch (const std::exception& e) {
                                      std::string text = "hot update file list refused: " + MessageText(e);
                                      engine::Debug::LogError(text);
                                      onUpdateFinish(text, isForce);
                                      return;
                                  }
                                  AcceptFileList(data, isForce, onUpdateFinish, list);
                              });
            return;
        }
        AcceptFileList(data, isForce, onUpdateFinish, bytes.value_or(std::string()));
    });
}

void HotUpdateManager::AcceptFileList(const P_UpdateData& data, bool isForce, OnUpdateFinish onUpdateFinish,
                                      const std::string& list) {
    Difference diff;
    try {
        diff = Diff(list);
    } catch (const std::exception& e) {
        std::string text = "hot update file list unreadable: " + data.url_hotfix + "/" + kFileList + ": " + MessageText(e);
        engine::Debug::LogError(text);
        onUpdateFinish(text, isForce);
        return;
    }
    DownLoadFiles(data, isForce, onUpdateFinish, diff.updateList, diff.mergedFileList);
}

void HotUpdateManager::UpdateNewFileList(
    const std::string& url,
    std::function<void(const std::optional<std::string>& data, const std::optional<std::string>& error)> downloadAction) {
    engine::Debug::Log("hot update from web");
    auto* downloader = NewDownloader();
    if (!downloader) {
        downloadAction(std::nullopt, std::string("BXResources.Load failed: ") + Downloader::TemplateName);
        return;
    }
    _downLoader = engine::Ref<engine::GameObject>(downloader->gameObject());
    auto options = downloader->requestOptions();
    options.maxResponseBytes = HotfixMetaInfo::MaxListBytes;
    downloader->set_requestOptions(options);
    downloader->Download(url, FileListSizeEstimate, [downloadAction](const Downloader::DownloadResult& result) {
        if (result.Error) downloadAction(std::nullopt, *result.Error);
        else downloadAction(result.Data, std::nullopt);
    });
}

namespace {
// The shipped list; none (logged) when it is missing or unreadable.
std::optional<HotfixMetaInfo::Dictionary> ShippedList() {
    auto text = GLobal::LoadFileTextFromStreamingAssets(kFileList, false);
    if (!text) return std::nullopt;
    try {
        return HotfixMetaInfo::ToDictionary(*text);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("the shipped ") + kFileList + " cannot be read: " + MessageText(e));
        return std::nullopt;
    }
}
}  // namespace

HotfixMetaInfo::Dictionary HotUpdateManager::GetOldList() {
    std::string local = FileStrategy::WritableDir() + "/" + kFileList;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(local, ec))) {
        // A damaged local list counts as empty: every file is then compared
        // with the server's list (and fetched), and the list written anew.
        try {
            return HotfixMetaInfo::ToDictionary(engine::FileSystem::ReadFile(local));
        } catch (const std::exception& e) {
            engine::Debug::LogError("the local file list " + local + " cannot be read, every file is fetched again: " +
                                    MessageText(e));
            return {};
        }
    }
    auto shipped = GLobal::LoadFileTextFromStreamingAssets(kFileList, true);
    if (!shipped) throw engine::IOException(std::string("The file ") + kFileList + " is not exists");
    try {
        return HotfixMetaInfo::ToDictionary(*shipped);
    } catch (const std::exception& e) {
        throw engine::FormatException(std::string("the shipped ") + kFileList + " cannot be read: " + MessageText(e));
    }
}

HotUpdateManager::Difference HotUpdateManager::Diff(const std::string& serverListText) {
    auto serverList = BoundedList(serverListText);
    for (auto& record : serverList)
        if (!HotfixMetaInfo::IsSafePath(record.Path()))
            throw engine::ArgumentException("refused path in the file list: \"" + record.Path() + "\"");
    auto local = GetOldList();
    auto shipped = ShippedList();
    const std::string w = FileStrategy::WritableDir();
    Difference diff;
    diff.updateList.reserve(32);
    for (auto& record : serverList) {
        const HotfixMetaInfo* old = local.Find(record.Path());
        if (old && HotfixMetaInfo::SameMd5(old->Md5(), record.Md5())) {
            if (LocalCopyMatches(w, record, shipped ? &*shipped : nullptr)) {
                engine::Debug::Log("Needn't update: " + record.Path());
                continue;
            }
            engine::Debug::LogWarning("the local copy of " + record.Path() + " is not the listed file, fetched again");
        }
        local.Set(record);
        diff.updateList.push_back(record);
    }
    diff.mergedFileList = HotfixMetaInfo::ToString(local);
    return diff;
}

// ---- [SECTION] prompt and downloads ----

void HotUpdateManager::DownLoadFiles(const P_UpdateData& data, bool isForce, OnUpdateFinish onUpdateFinish,
                                     const std::vector<HotfixMetaInfo>& updateList, const std::string& mergedFileList) {
    if (updateList.empty()) {
        StoreVersion(data.newver);
        onUpdateFinish(std::nullopt, isForce);
        return;
    }
    int64_t total = 0;
    for (auto& record : updateList) {
        engine::Debug::Log("hotPatch: " + record.Path() + " = " + std::to_string(record.Size()));
        total += record.Size() > 0 ? record.Size() : 0;
    }
    if (engine::Network::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
        Download(data, updateList, mergedFileList, onUpdateFinish);
        return;
    }
    auto* alert = Alert::YesNoN(Lang::Get("发现新版本: {0}\n更新包数量: {1}\n更新包大小: {2}B"),
                                {data.newver, std::to_string(updateList.size()), GLobal::NumFormat_3(total)});
    if (!alert) {
        onUpdateFinish(std::string("the update prompt cannot be shown"), isForce);
        return;
    }
    alert->SetYesButonText(Lang::Get("更新"));
    alert->SetNoButonText(Lang::Get("退出"));
    alert->SetYesCallback([this, data, updateList, mergedFileList, onUpdateFinish](AlertYesNoN* a) {
        if (a) a->Close();
        Download(data, updateList, mergedFileList, onUpdateFinish);
    });
    alert->SetNoCallback([onUpdateFinish, isForce] { onUpdateFinish(std::string("user cancel"), isForce); });
}

void HotUpdateManager::Download(const P_UpdateData& data, const std::vector<HotfixMetaInfo>& patches,
                                const std::string& mergedFileList, OnUpdateFinish onUpdateFinish) {
    const bool isForce = data.IsForce();
    const std::string w = FileStrategy::WritableDir();
    // The downloads are saved in the staging folder; nothing in W changes
    // until every file has passed.
    std::shared_ptr<StagedUpdate> staged;
    std::vector<std::string> urls, files;
    std::optional<std::string> refused;
    try {
        staged = std::make_shared<StagedUpdate>(w);
        engine::FileSystem::FileBatch targets(w);
        urls.reserve(patches.size());
        files.reserve(patches.size());
        for (size_t i = 0; i < patches.size(); ++i) {
            targets.Check(patches[i].Path());
            std::string url = data.url_hotfix + "/" + patches[i].Path();
            engine::Debug::Log("need download: " + url);
            urls.push_back(std::move(url));
            files.push_back(staged->StagedFile(i));
        }
    } catch (const std::exception& e) {
        refused = MessageText(e);
    }
    std::string newver = data.newver;
    auto end = [staged, patches, newver, mergedFileList, onUpdateFinish, isForce](const std::optional<std::string>& error) {
        std::optional<std::string> failure = error;
        if (!failure) {
            engine::Debug::Log("hot patch downloadAndDecompress succeed");
            try {
                staged->Commit(patches, mergedFileList, newver);
            } catch (const std::exception& e) {
                failure = "cannot put the update in place: " + MessageText(e);
            }
        }
        if (failure) {
            if (staged) staged->Discard();
            std::string errInfo = "hot patch downloadAndDecompress failed: " + *failure;
            engine::Debug::LogError(errInfo);
            BXApplication::ReportException(engine::Exception(errInfo), "hot update error");
            auto* alert = Alert::OkN(Lang::Get("更新失败:") + errInfo);
            if (!alert) onUpdateFinish(errInfo, isForce);
            else alert->SetCallback([onUpdateFinish, errInfo, isForce] { onUpdateFinish(errInfo, isForce); });
            return;
        }
        engine::Debug::Log("merged file list: " + mergedFileList);
        auto* alert = Alert::OkN(Lang::Get("更新成功"));
        if (!alert) onUpdateFinish(std::nullopt, isForce);
        else alert->SetCallback([onUpdateFinish, isForce] { onUpdateFinish(std::nullopt, isForce); });
    };
    if (refused) {
        end(*refused);
        return;
    }
    DoDownload(urls, files, patches, end);
}

void HotUpdateManager::DoDownload(const std::vector<std::string>& urls, const std::vector<std::string>& files,
                                  const std::vector<HotfixMetaInfo>& records,
                                  std::function<void(const std::optional<std::string>&)> onAllFinish) {
    engine::Debug::Log("hot update from web");
    auto* downloader = NewDownloader();
    if (!downloader) {
        onAllFinish(std::string("BXResources.Load failed: ") + Downloader::TemplateName);
        return;
    }
    std::vector<int64_t> sizes;
    for (auto& record : records) sizes.push_back(record.Size());
    downloader->Download(urls, sizes, files, [urls, files, records, onAllFinish](size_t i, const Downloader::DownloadResult& result) {
        if (result.Error) {
            onAllFinish(engine::FormatText("download patch[{2}] fail\n url = {0}\n http error = {1} ", urls[i],
                                           *result.Error, i));
            return false;
        }
        engine::Debug::Log("create hot fix patch file: " + records[i].Path());
        std::string md5 = result.SavedMd5.value_or(std::string());
        if (result.SavedSize != static_cast<int64_t>(records[i].Size())) {
            onAllFinish(engine::FormatText("download patch[{2}] size mismatch\n url = {0}\n expected size = {1}, received size = {3} ",
                                           urls[i], records[i].Size(), i, result.SavedSize));
            return false;
        }
        if (!HotfixMetaInfo::SameMd5(md5, records[i].Md5())) {
            onAllFinish(engine::FormatText("download patch[{2}] md5 mismatch\n url = {0}\n expected md5 = {1}, received md5 = {3} ",
                                           urls[i], records[i].Md5(), i, md5));
            return false;
        }
        if (i + 1 == urls.size()) onAllFinish(std::nullopt);
        return true;
    });
}

// ---- [SECTION] writing one file ----

std::optional<std::string> HotUpdateManager::CreateHotFixFile(const std::string& path, const std::string& bytes) {
    try {
        BxResUnit::UnloadBundleByFileName(path);
        engine::FileSystem::WriteFileAtomic(path, bytes);
        return std::nullopt;
    } catch (const std::exception& e) {
        return MessageText(e);
    }
}

}  // namespace bx
