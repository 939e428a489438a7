#pragma once
// The native bodies of the binding assembly's internal calls, generated
// from csharp/Framework/bindings.table (the same table generates the C#
// declarations).
#include <cstddef>

namespace bx {

struct FrameworkBinding {
    const char* scriptMethod;  // "Engine.Vector3::Add"
    const void* function;
};

extern const FrameworkBinding kFrameworkBindings[];
extern const size_t kFrameworkBindingCount;

// Installs every body in the runtime (process wide; later calls do nothing).
void RegisterFrameworkBindings();
// The body of one script method, null when the table has none.
const void* FindFrameworkBinding(const char* scriptMethod);

}  // namespace bx
