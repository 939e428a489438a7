#pragma once
// The set-up of a gameplay domain, once per domain on the main thread, in
// four steps: delegate adapters and convertors, value binders, method
// redirections (the log redirection, then the generated call bindings),
// cross-binding adaptors.
#include <memory>
#include <string>
#include <vector>

#include "script/Registries.h"

namespace script {
class Domain;
}

namespace bx {

class ILRAdaptor {
public:
    static void Init(script::Domain& domain);
    static void InitDelegate(script::Domain& domain);
    static void InitValueTypeBindings(script::Domain& domain);
    static void InitMethodRedirection(script::Domain& domain);
    static void InitAdaptor(script::Domain& domain);

    // The 40 convertors, made once per process on first use and registered
    // on every domain (the same objects each time), in registration order.
    static const std::vector<std::shared_ptr<const script::DelegateConvertor>>& Convertors();
};

// The log redirection of the script's one-argument engine log.
class R_Debug {
public:
    static void Register(script::Domain& domain);
    // Logs `message`, "\n\n" and the script stack trace, at info level.
    static void Debug_Log(const std::string& message, const std::string& stackTrace);
};

}  // namespace bx
