#pragma once
// One hot update: the server's file list "_files.txt" is fetched from
// url_hotfix, compared with the local list record by record on the md5 text
// (ignoring case, as the download check does), and each file the local list
// keeps is checked against its record (the downloaded copy's size and MD5,
// or the shipped list for a shipped copy), so a damaged local file is
// fetched again; an unreadable local list counts as empty. The player is
// asked before a download that is not on a local-area network, the changed
// files are fetched in order into the staging folder (see StagedUpdate and
// Downloader), each checked against its listed size and md5, and only when
// all have passed are they moved into place, then the merged list, then the
// new resource version, under the staging journal.
//
//   HotUpdate -> list download -> difference -> (prompt) -> DownLoadFiles
//   -> file downloads into W/_staging -> commit -> end alert
//   -> onUpdateFinish(error, isForce)
//
// A failed update leaves W and the stored version as they were; a killed
// one leaves them so too, or a journal the next start completes. Paths of
// the server list must be confined relative paths (HotfixMetaInfo::
// IsSafePath) that reach their place without a symbolic link; any other
// ends the update before anything is fetched. The list is read only up to
// HotfixMetaInfo::MaxListBytes. Main thread only.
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
