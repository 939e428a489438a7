// bx-bundle: builds bundle files and the resource manifest.
//   bx-bundle <source folder> <output folder> [--stamp FILE]
// See BundleBuilder.h for the source folder's layout.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "bundle/BundleBuilder.h"

int main(int argc, char** argv) {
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
