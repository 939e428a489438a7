/*
 * Creates the "GamePlay" child domain, loads the assemblies into it and turns calls by name into
 * script method lookups with an exact parameter count. The constructor does the whole set-up:
 * domain, assemblies, then ILRAdaptor::Init on the loaded domain. UnloadLibrary drops the domain,
 * after which GameplayDomain throws.
 */
#include "hotfix/ILRCodeLoader.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "hotfix/CodeLoader.h"
#include "hotfix/ILRAdaptor.h"
#include "script/ScriptException.h"

namespace bx {

ILRCodeLoader::LoadResult ILRCodeLoader::LoadDll() { return {CodeLoader::LoadDll(), {}}; }

ILRCodeLoader::ILRCodeLoader() {
    engine::Debug::Log("ILRCodeLoader init");
    _appDomain = script::Domain::CreateChild("GamePlay");
    try {
        LoadLibrary();
        ILRAdaptor::Init(*_appDomain);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the new domain is unloaded here
        // before the error goes on.
        _appDomain->Unload();
        throw;
    }
}

ILRCodeLoader::~ILRCodeLoader() {
    // Null after UnloadLibrary, so there is then nothing to do. Errors are swallowed because an
    // exception leaving a destructor ends the process.
    if (_appDomain && _appDomain->IsAlive()) {
        try {
            _appDomain->Unload();
        } catch (...) {
        }
    }
}

// Needs a live _appDomain: the constructor creates one just before this call.
void ILRCodeLoader::LoadLibrary() {
    LoadResult r = LoadDll();
    _fs = std::move(r.Dll);
    _appDomain->LoadAssemblyByName("Framework");
    _appDomain->LoadAssembly("GamePlay", _fs);
}

void ILRCodeLoader::UnloadLibrary() {
    _fs.clear();
    CodeLoader::UnloadAsset("dll/GamePlay");
    if (_appDomain) _appDomain->Unload();
    _appDomain.reset();
    engine::Debug::Log("uninstall appdomain loader! ");
}

script::Domain& ILRCodeLoader::GameplayDomain() {
    if (!_appDomain) throw engine::InvalidOperationException("The gameplay domain is unloaded");
    return *_appDomain;
}

void ILRCodeLoader::CheckCreatable(const script::Type& type) {
    if (!type.IsScriptType()) throw script::InvalidCastException("Specified cast is not valid.");
}

script::Method ILRCodeLoader::FindCallable(const script::Type& type, const std::string& method, int paramCount) {
    if (!type.IsScriptType()) throw script::InvalidCastException("Specified cast is not valid.");
    return type.FindMethod(method, paramCount);
}

void ILRCodeLoader::Invoke(const script::ObjectHandle& instance, const std::string& method,
                           const std::vector<script::Value>& args) {
    // The argument count selects the overload: two values look for a method with two parameters.
    GetMethod(instance, method, static_cast<int>(args.size())).Invoke(instance, args);
}

void ILRCodeLoader::InvokeStaticMethod(const std::string& className, const std::string& funcName) {
    script::Type t = GetType(className);
    if (!t) throw script::ScriptLookupError("Can't find the type: " + className);
    script::Method m = t.FindMethod(funcName, 0);
    if (!m) throw script::ScriptLookupError(engine::Format("Can't find method: {0}.{1}", {t.FullName(), funcName}));
    m.Invoke({}, {});
}

}  // namespace bx
