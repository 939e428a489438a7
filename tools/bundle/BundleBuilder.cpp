/*
 * Packs a folder of game assets into bundle files as its bundles.json describes. BuildBundles runs
 * a Builder, which goes through the sections of the description one after the other, reads the
 * named files and gathers them in one writer per bundle. Along the way it notes in a manifest
 * where assets went and what they depend on. Only when all sections are read is the manifest added
 * as a bundle of its own and everything written out. An exception on the way ends the build and
 * comes back as the error text of the result.
 */
#include "bundle/BundleBuilder.h"

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/AssetBundle.h"
#include "engine/FileSystem.h"
#include "engine/Strings.h"
#include "res/BxResData.h"
#include "res/BxResManifest.h"
#include "world/AnimPlayer.h"

namespace bxbundle {

namespace fs = std::filesystem;

namespace {
struct Item {
    std::string name, type;
    std::string payload;
};

// The keys are lower case because the suffix is lowered before the lookup. Several suffixes may
// mean one type, as "tex" and "texture2d" do.
const std::map<std::string, std::string>& TypeSuffixes() {
    static const std::map<std::string, std::string> m = {
        {"texture2d", "Texture2D"},   {"sprite", "Sprite"},         {"audioclip", "AudioClip"},
        {"material", "Material"},     {"shader", "Shader"},         {"mesh", "Mesh"},
        {"font", "Font"},             {"animationclip", "AnimationClip"}, {"rendertexture", "RenderTexture"},
        {"scriptableobject", "ScriptableObject"}, {"tex", "Texture2D"}, {"audio", "AudioClip"}, {"mat", "Material"},
        {"animplayasset", "AnimPlayAsset"},
    };
    return m;
}

// "a/b.tex.json" -> ("a/b", "Texture2D"); "x.bytes" -> ("x", "TextAsset").
std::pair<std::string, std::string> NameAndType(const std::string& file) {
    std::string stem = file;
    std::string type;
    auto dot = stem.rfind('.');
    auto slash = stem.rfind('/');
    // A dot counts only after the last slash, so a dot in a folder name is not taken for an
    // extension: "v1.2/readme" keeps its whole name and has no type.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string ext = stem.substr(dot + 1);
        stem = stem.substr(0, dot);
        if (ext == "json") {
            auto dot2 = stem.rfind('.');
            if (dot2 != std::string::npos && (slash == std::string::npos || dot2 > slash)) {
                // An unknown suffix stays in the name and leaves the type empty: "x.foo.json"
                // gives "x.foo" without a type, and plain "x.json" gives "x" without one. The
                // callers then stop the build unless the description names a type.
                auto it = TypeSuffixes().find(engine::strings::Lower(stem.substr(dot2 + 1)));
                if (it != TypeSuffixes().end()) {
                    type = it->second;
                    stem = stem.substr(0, dot2);
                }
            }
        } else {
            type = "TextAsset";
        }
    }
    return {stem, type};
}

// The payload as it is stored: data assets of a format of their own are read
// and written again, so an authoring mistake fails the build, not the game.
std::string Stored(const Item& item) {
    if (item.type != "AnimPlayAsset") return item.payload;
    try {
        return bx::Assets::AnimPlayer::AnimPlayAsset::FromJson(item.name, item.payload)->ToJson();
    } catch (const std::exception& e) {
        // Adds the asset's name, since the parser's own message need not tell which file was
        // wrong.
        throw std::runtime_error("asset " + item.name + ": " + e.what());
    }
}

// Inside a bundle an asset goes by the last part of its name: "ui/icons/coin" is stored as "coin".
std::string ShortName(const std::string& name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::vector<std::string> Strings(const nlohmann::json& j, const char* key) {
    return j.contains(key) ? j.at(key).get<std::vector<std::string>>() : std::vector<std::string>{};
}

class Builder {
public:
    Builder(std::string source, std::string output) : _source(std::move(source)), _output(std::move(output)) {}

    // A name or type given in the description wins over what the file name suggests. The name is
    // lowered in either case, so later steps see one spelling.
    Item Read(const nlohmann::json& description) {
        std::string file = description.at("file").get<std::string>();
        auto [stem, type] = NameAndType(file);
        Item item;
        item.name = engine::strings::Lower(description.value("name", stem));
        item.type = description.value("type", type);
        if (item.type.empty()) throw std::runtime_error("no asset type for " + file);
        item.payload = engine::FileSystem::ReadFile(engine::FileSystem::ConfinedPath(_source, file));
        return item;
    }

    void Put(const std::string& bundle, const Item& item, bool scene = false) {
        // Indexing creates the writer the first time a bundle is named, so assets from different
        // sections can end up in the same bundle.
        auto& w = _bundles[bundle];
        if (scene) w.set_scene(true);
        w.Add(ShortName(item.name), item.type, Stored(item));
    }

    BuildResult Run() {
        BuildResult result;
        auto description = nlohmann::json::parse(engine::FileSystem::ReadFile(_source + "/bundles.json"));
        bx::BxResManifest manifest;
        if (description.contains("bundles"))
            for (auto& b : description["bundles"]) {
                std::string bundle = engine::strings::Lower(b.at("name").get<std::string>());
                for (auto& a : b.value("assets", nlohmann::json::array())) {
                    Item item = Read(a);
                    Put(bundle, item);
                    auto& list = item.type == "Sprite" ? manifest.SpriteBundleNameInfo : manifest.AssetBundleNameInfo;
                    // The list is flat, with names and bundles taking turns: "ui/coin" in bundle
                    // "icons" adds "ui/coin" and then "icons". The two pushes must stay together
                    // and in this order.
                    list.push_back(item.name);
                    list.push_back(bundle);
                }
                // Indexing alone is enough to create the bundle, so it gets written even though it
                // has no assets.
                if (b.value("empty", false)) _bundles[bundle];
            }
        if (description.contains("packs"))
            for (auto& p : description["packs"]) {
                std::string type = p.at("type").get<std::string>();
                int count = p.at("count").get<int>();
                int number = 0;
                // Looks for the number whose type has the given name; 0 is outside the range tried
                // and means not found.
                for (int i = 1; i <= 15; ++i) {
                    auto* t = bx::BxResData::Enum2Type(static_cast<bx::ResTypeEnum>(i));
                    if (t && t->name() == type) number = i;
                }
                if (number == 0) throw std::runtime_error("no type number for pack type " + type);
                // HashTypes and HashParams run side by side: the count at one index belongs to the
                // type at the same index.
                manifest.HashTypes.push_back(number);
                manifest.HashParams.push_back(count);
                std::string base = engine::strings::Lower(type);
                for (auto& a : p.value("assets", nlohmann::json::array())) {
                    Item item = Read(a);
                    std::string bundle = base;
                    // With a count below 2 the whole type goes into one bundle named after it.
                    // Otherwise the hash of the name picks the bundle, so a changed count moves
                    // assets to other bundles. With a count of 4, a remainder of 2 gives number 6
                    // and one of -2 gives number 2; adding the count keeps the number above zero
                    // for either sign.
                    if (count >= 2) {
                        int32_t r = bx::BxResData::GetHashCode(item.name) % count;
                        bundle = base + std::to_string(r + count);
                    }
                    Put(bundle, item);
                }
            }
        if (description.contains("templates"))
            for (auto& t : description["templates"]) {
                std::string file = t.at("file").get<std::string>();
                Item item;
                // Without a name the file's own name is used, without its folder and last
                // extension: "trees/oak.json" becomes "oak" and goes into the bundle "p/oak".
                item.name = engine::strings::Lower(t.value("name", fs::path(file).stem().string()));
                item.type = "GameObject";
                item.payload = engine::FileSystem::ReadFile(engine::FileSystem::ConfinedPath(_source, file));
                Put("p/" + item.name, item);
                if (t.contains("deps")) manifest.TemplateDepsInfo.push_back({item.name, Strings(t, "deps")});
            }
        if (description.contains("scenes"))
            for (auto& s : description["scenes"]) {
                Item item;
                item.name = s.at("name").get<std::string>();
                item.type = "Scene";
                item.payload = engine::FileSystem::ReadFile(engine::FileSystem::ConfinedPath(_source, s.at("file").get<std::string>()));
                // The bundle name is lowered but the scene keeps its spelling inside: "Main" is
                // stored as "Main" in "s_main". Its dependencies are listed under the bundle name,
                // while those from assetDeps are listed under the asset name.
                std::string bundle = "s_" + engine::strings::Lower(item.name);
                auto& w = _bundles[bundle];
                w.set_scene(true);
                w.Add(item.name, item.type, item.payload);
                if (s.contains("deps")) manifest.AssetDepsInfo.push_back({bundle, Strings(s, "deps")});
            }
        if (description.contains("assetDeps"))
            for (auto& d : description["assetDeps"])
                manifest.AssetDepsInfo.push_back({engine::strings::Lower(d.at("asset").get<std::string>()), Strings(d, "deps")});
        if (description.contains("loose")) {
            std::string root = engine::FileSystem::ConfinedPath(_source, description["loose"].get<std::string>());
            std::vector<fs::path> files;
            for (auto& e : fs::recursive_directory_iterator(root))
                if (e.is_regular_file()) files.push_back(e.path());
            // A directory walk has no fixed order. Sorting makes assets enter their bundles in the
            // same order from build to build.
            std::sort(files.begin(), files.end());
            for (auto& f : files) {
                // The generic form has forward slashes on Windows too, which the searches for '/'
                // here and in NameAndType depend on.
                std::string rel = fs::relative(f, root).generic_string();
                auto [stem, type] = NameAndType(rel);
                if (type.empty()) throw std::runtime_error("no asset type for " + rel);
                Item item{engine::strings::Lower(stem), type, engine::FileSystem::ReadFile(f.string())};
                // The folder becomes the bundle: "ui/icons/coin" goes into "o/ui/icons". Files
                // directly in the root share "o/resourcesab".
                auto slash = item.name.rfind('/');
                Put(slash == std::string::npos ? "o/resourcesab" : "o/" + item.name.substr(0, slash), item);
            }
        }
        // This has to follow the sections above, which fill the manifest. It is written unless the
        // description sets "manifest" to false, and it replaces a bundle of the same name.
        if (description.value("manifest", true)) {
            engine::BundleWriter w;
            w.Add("resloadmanifest", "BxResManifest", manifest.ToJson());
            _bundles["resloadmanifest"] = w;
        }
        for (auto& [name, writer] : _bundles) {
            // The name becomes part of the output path, so it is checked before the write. Bundles
            // go out in name order, and those ahead of a failing one are already on disk when the
            // error is thrown.
            if (!engine::FileSystem::IsConfined(name)) throw std::runtime_error("bundle name leaves the folder: " + name);
            writer.Write(_output + "/" + name + ".abundle", bx::BxResData::GetHeadOffset(name) + 8, name + ".abundle");
            result.bundles.push_back(name);
        }
        return result;
    }

private:
    std::string _source, _output;
    std::map<std::string, engine::BundleWriter> _bundles;
};
}  // namespace

BuildResult BuildBundles(const std::string& sourceDir, const std::string& outputDir) {
    try {
        return Builder(sourceDir, outputDir).Run();
    } catch (const std::exception& e) {
        // Starts from a fresh result, so after a failure the list of bundles is empty even if some
        // were written.
        BuildResult r;
        r.error = e.what();
        return r;
    }
}

}  // namespace bxbundle
