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
        _appDomain->Unload();
        throw;
    }
}

ILRCodeLoader::~ILRCodeLoader() {
    if (_appDomain && _appDomain->IsAlive()) {
        try {
            _appDomain->Unload();
        } catch (...) {
        }
    }
}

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

namespace {
void CheckLoaded(const std::shared_ptr<script::Domain>& d) {
    if (!d) throw engine::InvalidOperationException("The gameplay domain is unloaded");
}
}  // namespace

script::ObjectHandle ILRCodeLoader::CreateInstance(const std::string& type) {
    CheckLoaded(_appDomain);
    script::Type t = _appDomain->FindType(type);
    if (!t) throw script::ScriptLookupError("Can't find the type: " + type);
    if (!t.IsScriptType()) throw script::InvalidCastException("Specified cast is not valid.");
    return t.CreateInstance(true);
}

script::Method ILRCodeLoader::GetMethod(const script::ObjectHandle& instance, const std::string& method, int paramCount) {
    CheckLoaded(_appDomain);
    if (instance.IsNull()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    script::Type t = script::TypeOf(instance);
    if (!t.IsScriptType()) throw script::InvalidCastException("Specified cast is not valid.");
    script::Method m = t.FindMethod(method, paramCount);
    if (!m) throw script::ScriptLookupError(engine::Format("Can't find method: {0}.{1}", {t.FullName(), method}));
    return m;
}

void ILRCodeLoader::Invoke(const script::ObjectHandle& instance, const std::string& method,
                           const std::vector<script::Value>& args) {
    GetMethod(instance, method, static_cast<int>(args.size())).Invoke(instance, args);
}

void ILRCodeLoader::InvokeCached(const script::ObjectHandle& instance, const script::Method& method,
                                 const std::vector<script::Value>& args) {
    CheckLoaded(_appDomain);
    if (!method) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    method.Invoke(instance, args);
}

void ILRCodeLoader::InvokeStaticMethod(const std::string& className, const std::string& funcName) {
    CheckLoaded(_appDomain);
    script::Type t = _appDomain->FindType(className);
    if (!t) throw script::ScriptLookupError("Can't find the type: " + className);
    script::Method m = t.FindMethod(funcName, 0);
    if (!m) throw script::ScriptLookupError(engine::Format("Can't find method: {0}.{1}", {t.FullName(), funcName}));
    m.Invoke({}, {});
}

script::Type ILRCodeLoader::GetType(const std::string& name) {
    CheckLoaded(_appDomain);
    return _appDomain->FindType(name);
}

}  // namespace bx
