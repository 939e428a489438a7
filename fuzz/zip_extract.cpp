// Damaged zip archives through the extraction forms: the whole-archive
// Unzip and the entry-by-entry UnZip (with and without overwriting). Every
// entry lands inside the extraction folder or the archive is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "res/BXZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = bxfuzz::Folder("zip");
    const std::string archive = root + "/input.zip";
    const std::string out = root + "/out";
    bxfuzz::WriteFile(archive, data, size);
    std::error_code ec;
    for (int form = 0; form < 3; ++form) {
        std::filesystem::remove_all(out, ec);
        if (form == 0) (void)bx::BXZip::Unzip(archive, out, nullptr);
        else (void)bx::BXZip::UnZip(archive, out, form == 1 ? "" : "secret", form == 1, nullptr);
        // Nothing outside the extraction folder.
        for (auto& entry : std::filesystem::directory_iterator(root, ec))
            if (entry.path().filename() != "input.zip" && entry.path().filename() != "out") std::abort();
    }
    std::filesystem::remove_all(out, ec);
    return 0;
}
