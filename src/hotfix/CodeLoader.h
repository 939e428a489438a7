#pragma once
// The process-wide code loader: which kind runs the gameplay assembly, and
// the active loader, created on first use and kept across restarts of the
// application object. Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hotfix/ICodeLoader.h"

namespace bx {

enum class AppMode : int32_t;

class CodeLoader {
public:
    enum class CodeLoaderType : int32_t { None = 0, Interpreter = 1, Reflection = 2 };

    // The kind of loader to create; the game service sets it at every wake.
    static CodeLoaderType Type;

    // The active loader, created (and the assembly loaded) on first use.
    // A failed creation stores nothing, so the next call tries again.
    static ICodeLoader& Instance();
    // Unloads and forgets the active loader, when there is one.
    static void Dispose();
    static bool HasLoader();
    // The text of a failure for a log or a report.
    static std::string GetErrorInfo(const std::exception& e);

    // The loader kind for a run mode: ReflectionHotFix -> Reflection,
    // InterpreterHotFix -> Interpreter, anything else -> None.
    static CodeLoaderType TypeOf(AppMode mode);
    static std::string TypeName(CodeLoaderType type);

    // ---- seams wired at start-up ----
    // The gameplay assembly bytes (the text asset "dll/GamePlay" of the
    // bundles); throws when the asset is missing.
    using DllProvider = std::function<std::vector<uint8_t>()>;
    static void SetDllProvider(DllProvider provider);
    static std::vector<uint8_t> LoadDll();
    // Forgets a cached text asset by name ("dll/GamePlay"); may be unset.
    using AssetUnloader = std::function<void(const std::string&)>;
    static void SetAssetUnloader(AssetUnloader unloader);
    static void UnloadAsset(const std::string& name);

private:
    static std::unique_ptr<ICodeLoader> _codeLoader;
};

using CodeLoaderType = CodeLoader::CodeLoaderType;

}  // namespace bx
