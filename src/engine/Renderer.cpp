/*
 * Keeps two material lists, the shared ones and the renderer's own, with _instanced telling which
 * is shown. Asking for or setting own materials switches to the second list; setting shared ones
 * empties it and switches back. Null or destroyed materials keep their slot as an empty entry, so
 * positions stay the same in both lists.
 */
#include "engine/Renderer.h"

namespace engine {

namespace {
std::vector<Ref<Material>> Refs(const std::vector<std::shared_ptr<Material>>& v) {
    std::vector<Ref<Material>> out;
    out.reserve(v.size());
    for (auto& m : v) out.emplace_back(m && !m->IsDestroyed() ? Ref<Material>(m) : Ref<Material>());
    return out;
}

std::vector<std::shared_ptr<Material>> Owners(const std::vector<Ref<Material>>& v) {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(v.size());
    for (auto& m : v) out.push_back(m.lock());
    return out;
}
}  // namespace

std::vector<Ref<Material>> Renderer::sharedMaterials() const { return Refs(_instanced ? _instances : _shared); }

void Renderer::set_sharedMaterials(const std::vector<Ref<Material>>& materials) {
    // Locked before _instances is cleared, since the handles may point at those very instances.
    _shared = Owners(materials);
    _instances.clear();
    _instanced = false;
}

Ref<Material> Renderer::sharedMaterial() const {
    auto all = sharedMaterials();
    return all.empty() ? Ref<Material>() : all.front();
}

// Starts from the materials shown, so if those are instances, the ones in the other slots become
// shared materials.
void Renderer::set_sharedMaterial(Ref<Material> material) {
    auto all = sharedMaterials();
    if (all.empty()) all.push_back(material);
    else all.front() = material;
    set_sharedMaterials(all);
}

void Renderer::MakeInstances() {
    if (_instanced) return;
    _instances.clear();
    for (auto& m : _shared) {
        if (!m || m->IsDestroyed()) {
            _instances.push_back(nullptr);
            continue;
        }
        auto copy = std::make_shared<Material>(*m);
        copy->set_name(m->name() + " (Instance)");
        _instances.push_back(std::move(copy));
    }
    _instanced = true;
}

std::vector<Ref<Material>> Renderer::materials() {
    MakeInstances();
    return Refs(_instances);
}

void Renderer::set_materials(const std::vector<Ref<Material>>& materials) {
    // The given materials are taken as they are; with _instanced set, materials() will not copy
    // them.
    _instances = Owners(materials);
    _instanced = true;
}

Ref<Material> Renderer::material() {
    auto all = materials();
    return all.empty() ? Ref<Material>() : all.front();
}

void Renderer::set_material(Ref<Material> material) {
    MakeInstances();
    if (_instances.empty()) _instances.push_back(material.lock());
    else _instances.front() = material.lock();
}

}  // namespace engine
