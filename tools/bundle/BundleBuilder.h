#pragma once
// Builds bundle files and the resource manifest from a source folder.
//
// The folder holds "bundles.json", which says what goes where (every key optional):
//   {"bundles":   [{"name": "ui/common", "assets": [{"file": "a/b.tex.json", "name": "ui/icon"}]}],
//    "packs":     [{"type": "Texture2D", "count": 4, "assets": [{"file": "x.tex.json", "name": "abc"}]}],
//    "templates": [{"file": "templates/pfb_FpsCounter.json", "deps": ["ui/common"]}],
//    "scenes":    [{"name": "World", "file": "scenes/world.json", "deps": ["ui/common"]}],
//    "assetDeps": [{"asset": "ui/icon", "deps": ["ui/atlas"]}],
//    "loose":     "loose",
//    "manifest":  true}
// - assets of "bundles" get a name pair in the manifest (sprites a sprite pair);
// - "packs" spread assets over n pack bundles by the name hash; the manifest gets the count;
// - a template file "Name.json" goes to "p/" + lower-cased name, a scene to "s_" + name;
// - every file below the "loose" folder goes to "o/" + its folder (or "o/resourcesab").
// The asset type comes from "type" or the file name: ".txt", ".bytes" -> TextAsset;
// ".<type>.json" (texture2d, sprite, audioclip, material, shader, mesh, font,
// animationclip, rendertexture, scriptableobject, animplayasset) -> that type.
// An "AnimPlayAsset" file is checked and stored in its canonical form
// (world/AnimPlayer.h).
// Output is deterministic: the same folder gives the same bytes.
#include <string>
#include <vector>

namespace bxbundle {

struct BuildResult {
    std::vector<std::string> bundles;  // bundle names written
    std::string error;                 // "" on success
};

BuildResult BuildBundles(const std::string& sourceDir, const std::string& outputDir);

}  // namespace bxbundle
