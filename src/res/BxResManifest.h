#pragma once
// The resource manifest: a data object stored as the asset "resloadmanifest"
// in the bundle "resloadmanifest". Its JSON payload has the keys below, each
// optional; a key of the wrong kind makes the manifest unreadable.
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "res/BxResData.h"

namespace bx {

class BxResManifest : public engine::ScriptableObject {
public:
    static const engine::AssetType& StaticType();
    const engine::AssetType& type() const override { return StaticType(); }

    std::vector<std::string> AssetBundleNameInfo;   // asset name, bundle name, ...
    std::vector<std::string> SpriteBundleNameInfo;  // sprite name, bundle name, ...
    std::vector<ResDepInfo> TemplateDepsInfo;
    std::vector<ResDepInfo> AssetDepsInfo;
    std::vector<int32_t> HashTypes;   // ResTypeEnum values
    std::vector<int32_t> HashParams;  // pack bundle counts, parallel to HashTypes

    // Fills the name, dependency and pack tables of BxResData. Throws
    // ArgumentException on a duplicate key, an odd pair list, a HashTypes
    // list shorter than HashParams or an unknown type number; the tables may
    // then hold part of the manifest (the caller clears them).
    void Init() const;

    // The manifest as its JSON payload (the bundle tool writes it).
    std::string ToJson() const;
};

}  // namespace bx
