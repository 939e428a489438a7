#pragma once
// The media fixture bundles of the UI and world tests (the framework's own
// templates come with every engine fixture's read-only folder).
#include <filesystem>
#include <string>


namespace bxtest {

// Ships the media fixture (sounds, sprites and their language variants) in
// the read-only folder `readOnly`.
inline void ShipMedia(const std::string& readOnly) {
    std::filesystem::copy(std::string(BX_UI_FIXTURES) + "/media/AssetBundle", readOnly + "/AssetBundle",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace bxtest
