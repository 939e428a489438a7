#pragma once
// One hot update: the server's file list "_files.txt" is fetched from
// url_hotfix, compared with the local list record by record on the md5 text
// (ignoring case, as the download check does), the player is asked before a
// download that is not on a local-area network, the changed files are
// fetched in order (each saved beside its place while it arrives, its md5
// worked out on the way; see Downloader), checked against their md5 and
// renamed into place, and then the merged list and the new resource version
// are stored.
//
//   HotUpdate -> list download -> difference -> (prompt) -> DownLoadFiles
//   -> file downloads -> end alert -> onUpdateFinish(error, isForce)
//
// Every file is written to a temporary file and renamed into place; the
// files are flushed to disk before the list, and the list and the version
// are written only after the last file, so an update that
// is killed or fails leaves the previous list and version (the next update
// fetches the missing files again). Paths of the server list must be
// confined relative paths (HotfixMetaInfo::IsSafePath); any other ends the
// update before anything is fetched. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "res/HotfixMetaInfo.h"
#include "res/P_UpdateData.h"

namespace bx {

class HotUpdateManager {
public:
    // (error, isForce): no error on success; an error is never empty.
    using OnUpdateFinish = std::function<void(const std::optional<std::string>& error, bool isForce)>;
    // The size estimate of the list download (progress bar only).
    static constexpr int64_t FileListSizeEstimate = 36584;

    static HotUpdateManager& Instance();

    void HotUpdate(const P_UpdateData& data, OnUpdateFinish onUpdateFinish);
    // The second half: the prompt (when not on a local-area network) and the
    // downloads of `updateList`; `mergedFileList` is stored at the end.
    void DownLoadFiles(const P_UpdateData& data, bool isForce, OnUpdateFinish onUpdateFinish,
                       const std::vector<HotfixMetaInfo>& updateList, const std::string& mergedFileList);
    // Writes one file (temporary file, then rename), releasing its bundle
    // first; none on success, else the failure's full text.
    static std::optional<std::string> CreateHotFixFile(const std::string& path, const std::string& bytes);
    // Puts a downloaded file (saved beside its place) into place the same way.
    static std::optional<std::string> PlaceHotFixFile(const std::string& path, const std::string& saved);

    // The panel of the list download while it exists.
    static engine::GameObject* downLoader() { return _downLoader.Get(); }

private:
    struct Difference {
        std::vector<HotfixMetaInfo> updateList;
        std::string mergedFileList;
    };
    static Difference Diff(const std::string& serverListText);
    // The difference and the downloads of an accepted server list.
    void AcceptFileList(const P_UpdateData& data, bool isForce, OnUpdateFinish onUpdateFinish, const std::string& list);
    void UpdateNewFileList(const std::string& url, std::function<void(const std::optional<std::string>& data,
                                                                       const std::optional<std::string>& error)>
                                                       downloadAction);
    static HotfixMetaInfo::Dictionary GetOldList();
    void Download(const P_UpdateData& data, const std::vector<HotfixMetaInfo>& patches,
                  const std::string& mergedFileList, OnUpdateFinish onUpdateFinish);
    void DoDownload(const std::vector<std::string>& urls, const std::vector<std::string>& files,
                    const std::vector<HotfixMetaInfo>& records, std::function<void(const std::optional<std::string>&)> onAllFinish);

    static engine::Ref<engine::GameObject> _downLoader;
};

}  // namespace bx
