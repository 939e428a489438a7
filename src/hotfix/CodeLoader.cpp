/*
 * Keeps one process-wide loader behind static functions: Instance builds the kind named by Type
 * when there is none, and Dispose unloads it so that a later Instance may build another kind. Two
 * function slots, filled through SetDllProvider and SetAssetUnloader, supply the assembly bytes
 * and drop a cached asset. The provider has to be set before LoadDll runs, while the unloader is
 * optional and UnloadAsset does nothing without it.
 */
#include "hotfix/CodeLoader.h"

#include "app/DebugLevel.h"
#include "engine/Log.h"
#include "hotfix/ILRCodeLoader.h"
#include "hotfix/NoneCodeLoader.h"
#include "hotfix/ReflectionCodeLoader.h"
#include "script/ScriptException.h"

namespace bx {

CodeLoaderType CodeLoader::Type = CodeLoaderType::Interpreter;
std::unique_ptr<ICodeLoader> CodeLoader::_codeLoader;

namespace {
CodeLoader::DllProvider g_dllProvider;
CodeLoader::AssetUnloader g_assetUnloader;
}  // namespace

ICodeLoader& CodeLoader::Instance() {
    // Type counts here only while there is no loader, so changing it does not replace a live one;
    // Dispose has to run first.
    if (_codeLoader) return *_codeLoader;
    switch (Type) {
        case CodeLoaderType::Reflection: _codeLoader = std::make_unique<ReflectionCodeLoader>(); break;
        case CodeLoaderType::Interpreter: _codeLoader = std::make_unique<ILRCodeLoader>(); break;
        case CodeLoaderType::None: _codeLoader = std::make_unique<NoneCodeLoader>(); break;
        default: throw engine::Exception("Unsupport codeloader type: " + TypeName(Type));
    }
    return *_codeLoader;
}

void CodeLoader::Dispose() {
    if (!_codeLoader) return;
    // Moved out before the unload, so HasLoader is already false while UnloadLibrary runs and the
    // loader is forgotten even if that call throws.
    std::unique_ptr<ICodeLoader> loader = std::move(_codeLoader);
    loader->UnloadLibrary();
}

bool CodeLoader::HasLoader() { return _codeLoader != nullptr; }

std::string CodeLoader::GetErrorInfo(const std::exception& e) {
    if (Type == CodeLoaderType::Interpreter) {
        engine::Debug::Log("is ilr exception");
        // Only a script exception adds its script stack; for another exception the cast gives null
        // and the text is what() alone.
        auto* s = dynamic_cast<const script::ScriptException*>(&e);
        return std::string(e.what()) + (s ? s->ScriptStackTrace() : std::string());
    }
    return engine::DescribeException(e);
}

CodeLoaderType CodeLoader::TypeOf(AppMode mode) {
    switch (static_cast<int32_t>(mode)) {
        case 1: return CodeLoaderType::Reflection;
        case 2: return CodeLoaderType::Interpreter;
        default: return CodeLoaderType::None;
    }
}

std::string CodeLoader::TypeName(CodeLoaderType type) {
    switch (type) {
        case CodeLoaderType::None: return "None";
        case CodeLoaderType::Interpreter: return "Interpreter";
        case CodeLoaderType::Reflection: return "Reflection";
    }
    // A value outside the enum comes back as its number, so 7 gives "7".
    return std::to_string(static_cast<int32_t>(type));
}

void CodeLoader::SetDllProvider(DllProvider provider) { g_dllProvider = std::move(provider); }

std::vector<uint8_t> CodeLoader::LoadDll() {
    if (!g_dllProvider) throw engine::InvalidOperationException("No source of the gameplay assembly is set");
    return g_dllProvider();
}

void CodeLoader::SetAssetUnloader(AssetUnloader unloader) { g_assetUnloader = std::move(unloader); }

void CodeLoader::UnloadAsset(const std::string& name) {
    if (g_assetUnloader) g_assetUnloader(name);
}

}  // namespace bx
