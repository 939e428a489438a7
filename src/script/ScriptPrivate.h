#pragma once
// Shared internals of the runtime layer (Mono types stay in the .cpp files).
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace script {

struct HandleState;
class Registries;
class Domain;

struct DomainState {
    std::shared_ptr<Registries> registries;  // dropped at unload
    std::weak_ptr<Domain> owner;
    void* domain = nullptr;  // MonoDomain*
    std::string name;
    bool root = false;
    mutable std::mutex lock;
    bool alive = true;
    std::set<HandleState*> handles;
    std::vector<void*> assemblies;  // MonoAssembly*, load order
};

struct HandleState {
    std::shared_ptr<DomainState> domain;
    uint32_t gchandle = 0;
    ~HandleState();
};

}  // namespace script
