/*
 * Reads the resource manifest from JSON, loads it into the static tables of BxResData and writes
 * it back as JSON. The loader registered with the asset type parses a payload into a manifest
 * object and leaves the tables alone. Init then copies the lists into the tables, and must run
 * before lookups that depend on them. Duplicate keys are refused, so a second Init over filled
 * tables throws.
 */
#include "res/BxResManifest.h"

#include <nlohmann/json.hpp>

#include "engine/Exceptions.h"

namespace bx {

namespace {
std::vector<ResDepInfo> ReadDeps(const nlohmann::json& j, const char* key) {
    std::vector<ResDepInfo> out;
    // A missing list counts as empty. Within a record AssetName is required and throws when
    // absent, while missing bundle names give an empty list.
    if (!j.contains(key)) return out;
    for (auto& r : j.at(key)) {
        ResDepInfo info;
        info.AssetName = r.at("AssetName").get<std::string>();
        info.DepBundleNames = r.value("DepBundleNames", std::vector<std::string>{});
        out.push_back(std::move(info));
    }
    return out;
}

nlohmann::ordered_json WriteDeps(const std::vector<ResDepInfo>& deps) {
    auto out = nlohmann::ordered_json::array();
    for (auto& d : deps) out.push_back({{"AssetName", d.AssetName}, {"DepBundleNames", d.DepBundleNames}});
    return out;
}

// The two overloads let AddUnique name its key in the error text for both string and asset type
// tables.
std::string KeyText(const std::string& key) { return key; }
std::string KeyText(const engine::AssetType* key) { return key->name(); }

// emplace leaves an existing entry untouched and reports false, so a duplicate throws and the
// first value stays.
template <class Map, class V>
void AddUnique(Map& map, const typename Map::key_type& key, V value) {
    if (!map.emplace(key, std::move(value)).second)
        throw engine::ArgumentException("An item with the same key has already been added. Key: " + KeyText(key));
}
}  // namespace

const engine::AssetType& BxResManifest::StaticType() {
    // The static local makes the registration run once, on the first call.
    static const engine::AssetType& t = engine::AssetType::Register(
        "BxResManifest", &engine::ScriptableObject::StaticType(),
        [](const std::string& name, const std::string& payload) -> std::shared_ptr<engine::Object> {
            auto j = nlohmann::json::parse(payload);
            // Valid JSON can also be an array or a number, which has no named fields to read.
            if (!j.is_object()) throw std::runtime_error("the manifest is not a JSON object");
            auto m = std::make_shared<BxResManifest>();
            m->set_name(name);
            m->json = payload;
            m->AssetBundleNameInfo = j.value("AssetBundleNameInfo", std::vector<std::string>{});
            m->SpriteBundleNameInfo = j.value("SpriteBundleNameInfo", std::vector<std::string>{});
            m->TemplateDepsInfo = ReadDeps(j, "TemplateDepsInfo");
            m->AssetDepsInfo = ReadDeps(j, "AssetDepsInfo");
            m->HashTypes = j.value("HashTypes", std::vector<int32_t>{});
            m->HashParams = j.value("HashParams", std::vector<int32_t>{});
            return m;
        });
    return t;
}

void BxResManifest::Init() const {
    // The list alternates key and value: "a", "x", "b", "y" maps a to x and b to y. An odd length
    // is refused before the first pair of that list is added, but tables filled earlier in Init
    // keep their entries.
    auto pairs = [](const std::vector<std::string>& list, auto& dict, const char* what) {
        if (list.size() % 2 != 0) throw engine::ArgumentException(std::string(what) + " has an odd number of names");
        for (size_t i = 0; i + 1 < list.size(); i += 2) AddUnique(dict, list[i], list[i + 1]);
    };
    pairs(AssetBundleNameInfo, BxResData::AssetBundleNameDict, "AssetBundleNameInfo");
    pairs(SpriteBundleNameInfo, BxResData::SpriteBundleNameDict, "SpriteBundleNameInfo");
    for (auto& d : TemplateDepsInfo) AddUnique(BxResData::TemplateDepsDict, d.AssetName, d.DepBundleNames);
    for (auto& d : AssetDepsInfo) AddUnique(BxResData::AssetDepsDict, d.AssetName, d.DepBundleNames);
    // HashParams sets the number of steps, so surplus HashTypes are ignored and missing ones
    // throw. Types 3, 6 with params 4, 2 store 4 for Texture2D and 2 for Mesh.
    for (size_t j = 0; j < HashParams.size(); ++j) {
        if (j >= HashTypes.size()) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
        auto* type = BxResData::Enum2Type(static_cast<ResTypeEnum>(HashTypes[j]));
        if (!type) throw engine::ArgumentException("unknown asset type number " + std::to_string(HashTypes[j]));
        AddUnique(BxResData::TypePackNumDict, type, HashParams[j]);
    }
}

std::string BxResManifest::ToJson() const {
    // The ordered variant keeps the keys in the order assigned here, where the default JSON object
    // would sort them.
    nlohmann::ordered_json j;
    j["AssetBundleNameInfo"] = AssetBundleNameInfo;
    j["SpriteBundleNameInfo"] = SpriteBundleNameInfo;
    j["TemplateDepsInfo"] = WriteDeps(TemplateDepsInfo);
    j["AssetDepsInfo"] = WriteDeps(AssetDepsInfo);
    j["HashTypes"] = HashTypes;
    j["HashParams"] = HashParams;
    // Built from the current fields, not from the payload kept in json; the argument 1 puts values
    // on lines of their own, indented by one space per level.
    return j.dump(1);
}

}  // namespace bx
