#pragma once
// Renderers: the components that draw an object with materials (records;
// nothing is drawn). A renderer shows shared materials, which belong to
// their bundles or makers, until something asks for its own materials: then
// it makes an instance of each ("<name> (Instance)"), owned by the renderer,
// and shows those from then on.
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/MaterialPropertyBlock.h"

namespace engine {

class Renderer : public Component {
public:
    // The materials shown. A shared material that has been destroyed reads
    // as an empty handle.
    std::vector<Ref<Material>> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Ref<Material>>& materials);
    Ref<Material> sharedMaterial() const;
    void set_sharedMaterial(Ref<Material> material);
    // The renderer's own instances, made on first use.
    std::vector<Ref<Material>> materials();
    void set_materials(const std::vector<Ref<Material>>& materials);
    Ref<Material> material();
    void set_material(Ref<Material> material);
    bool hasInstancedMaterials() const { return _instanced; }

    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    // The renderer's own material values (see MaterialPropertyBlock): Get
    // copies them into `dest`, emptied first; Set keeps a copy of `properties`.
    void GetPropertyBlock(MaterialPropertyBlock& dest) const { dest = _block; }
    void SetPropertyBlock(const MaterialPropertyBlock& properties) { _block = properties; }
    bool HasPropertyBlock() const { return !_block.isEmpty(); }

    // The renderer's baked light: the index of its entry in the scene's
    // lightmaps (engine/Lightmaps.h; -1 for none) and the scale (x, y) and
    // offset (z, w) of its part of that entry's maps.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

private:
    void MakeInstances();
    std::vector<std::shared_ptr<Material>> _shared;
    std::vector<std::shared_ptr<Material>> _instances;
    bool _instanced = false;
    MaterialPropertyBlock _block;
};

class MeshRenderer : public Renderer {};

}  // namespace engine
