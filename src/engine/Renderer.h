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

private:
    void MakeInstances();
    std::vector<std::shared_ptr<Material>> _shared;
    std::vector<std::shared_ptr<Material>> _instances;
    bool _instanced = false;
};

class MeshRenderer : public Renderer {};

}  // namespace engine
