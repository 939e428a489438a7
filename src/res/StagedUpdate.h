#pragma once
// The staging folder of one hot update and its journal, so that a kill or a
// failure at any point leaves either the previous consistent state or a
// journal that the next start completes before anything loads.
//
//   StagedUpdate(W)        W/_staging emptied and made anew
//   StagedFile(i)          where file i is saved while it downloads
//   Commit(files, ...)     1. the merged list staged, every target's way
//                             checked (no links), everything flushed
//                          2. the journal written (atomically): from here on
//                             the update completes, now or at the next start
//                          3. each staged file moved into place (its bundle
//                             released first), then the list, then the
//                             version stored; the journal and the folder go
//   Discard()              the folder goes; W is as before the update
//   CompletePending(W)     at start: a journal is completed as in step 3
//                          (what was already moved is not moved again); a
//                          staging folder without a journal is discarded
//
// Moves are renames within W, so each file is either the old or the new one.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "res/HotfixMetaInfo.h"

namespace bx {

class StagedUpdate {
public:
    static constexpr const char* FolderName = "_staging";
    static constexpr const char* JournalName = "journal.json";

    explicit StagedUpdate(std::string writableDir);
    ~StagedUpdate();
    StagedUpdate(const StagedUpdate&) = delete;
    StagedUpdate& operator=(const StagedUpdate&) = delete;

    std::string StagedFile(size_t index) const;
    // `files` are the downloaded records, file i saved at StagedFile(i);
    // throws (with W as before) when a check fails before the journal, or
    // when a move fails after it (the next start completes the journal).
    void Commit(const std::vector<HotfixMetaInfo>& files, const std::string& mergedList, const std::string& newver);
    // Removes the staging folder unless a journal was written.
    void Discard();

    // True when a journal was found and completed. Throws when its moves
    // fail: the start must not load a mix of files. An unreadable journal
    // (a damaged disk) is logged and discarded.
    static bool CompletePending(const std::string& writableDir);
    // Removes a staging folder, journal and all (a new installation's start).
    static void DiscardPending(const std::string& writableDir);

    // Called with a growing step number at each point of a commit: "staged",
    // "journal written", "before move <path>", "after move <path>", "before
    // list", "after list", "before version", "after version", "done". The
    // player's kill switch for tests; none by default.
    using StepHook = std::function<void(int step, const std::string& what)>;
    static void SetStepHook(StepHook hook);

private:
    std::string _writableDir;
    std::string _folder;
    bool _journalWritten = false;
};

}  // namespace bx
