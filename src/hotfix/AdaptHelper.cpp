#include "hotfix/AdaptHelper.h"

#include "engine/Format.h"

namespace bx {

namespace {
// The first native base type of a script type, else its first native interface.
std::string NativeBaseName(const script::Type& type) {
    for (script::Type t = type.BaseType(); t; t = t.BaseType())
        if (!t.IsScriptType() && t.FullName() != "System.Object") return t.FullName();
    for (auto& i : type.Interfaces())
        if (!i.IsScriptType()) return i.FullName();
    return "";
}
}  // namespace

script::Method AdaptHelper::GetMethod(const script::Type& type, AdaptMethod& m) {
    if (m.Method) return m.Method;
    m.Method = type.FindMethod(m.Name, m.ParamCount);
    if (m.Method) return m.Method;
    throw engine::Exception(engine::Format("can't find the method: {0}.{1}:{2}, paramCount={3}",
                                           {type.FullName(), m.Name, NativeBaseName(type), std::to_string(m.ParamCount)}));
}

}  // namespace bx
