// bx-bundle: builds bundle files and the resource manifest.
//   bx-bundle <source folder> <output folder> [--stamp FILE]
//   bx-bundle --file-list <release folder>
//   bx-bundle --sign <file list> <private key PEM>
// The second form writes the release's hot-update file list "_files.txt":
// every file below the folder (but the list itself, "bx-settings.json",
// "*.stamp" and the package's assemblies in "Managed/"), by path, with its
// md5 and size. The third writes "<file list>.sig", the list's detached
// Ed25519 signature in hex.
// See BundleBuilder.h for the source folder's layout.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iostream>
#include <vector>

#include "app/BXAppConfiguration.h"
#include "bundle/BundleBuilder.h"
#include "util/Util.h"
#include "engine/FileSystem.h"
#include "res/FileListSignature.h"
#include "res/HotfixMetaInfo.h"

namespace {
int WriteFileList(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string relative = fs::relative(it->path(), root).generic_string();
        std::string name = it->path().filename().string();
        // The managed assemblies, the local database and its key ship with the
        // package; hot updates carry bundles.
        const std::string database = bx::BXAppConfiguration::DatabaseName;
        if (relative == bx::HotfixMetaInfo::FileListName || relative == "bx-settings.json" || name.ends_with(".stamp") || name.ends_with(".sig") ||
            relative.starts_with("Managed/") || relative == database || relative == database + ".key")
            continue;
        if (!bx::HotfixMetaInfo::IsSafePath(relative)) {
            std::cerr << "bx-bundle: refused path " << relative << "\n";
            return 1;
        }
        paths.push_back(relative);
    }
    if (ec) {
        std::cerr << "bx-bundle: " << root << ": " << ec.message() << "\n";
        return 1;
    }
    std::sort(paths.begin(), paths.end());
    std::vector<bx::HotfixMetaInfo> list;
    for (auto& p : paths) {
        auto full = (root / p).string();
        auto size = fs::file_size(full);
        list.emplace_back(p, bx::Util::GetMD5Str(full), static_cast<int32_t>(size));
    }
    engine::FileSystem::WriteFileAtomic((root / bx::HotfixMetaInfo::FileListName).string(), bx::HotfixMetaInfo::ToString(list));
    std::cout << "bx-bundle: " << list.size() << " files listed in " << (root / bx::HotfixMetaInfo::FileListName).string() << "\n";
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--file-list") {
        try {
            return WriteFileList(argv[2]);
        } catch (const std::exception& e) {
            std::cerr << "bx-bundle: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc == 4 && std::string(argv[1]) == "--sign") {
        try {
            std::string list = engine::FileSystem::ReadFile(argv[2]);
            std::string key = engine::FileSystem::ReadFile(argv[3]);
            engine::FileSystem::WriteFileAtomic(std::string(argv[2]) + bx::FileListSignature::Suffix,
                                                bx::FileListSignature::Sign(list, key));
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "bx-bundle: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--stamp")) {
        std::cerr << "usage: bx-bundle <source folder> <output folder> [--stamp FILE]\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    auto result = bxbundle::BuildBundles(argv[1], argv[2]);
    if (!result.error.empty()) {
        std::cerr << "bx-bundle: " << result.error << "\n";
        return 1;
    }
    std::cout << "bx-bundle: " << result.bundles.size() << " bundles in " << argv[2] << "\n";
    if (argc == 5) std::ofstream(argv[4]) << result.bundles.size() << "\n";
    return 0;
}
