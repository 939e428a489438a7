/*
 * Calls a script object's methods by their row in a table that the derived class supplies.
 */
#include "hotfix/MyAdaptor.h"

namespace bx {

MyAdaptor::MyAdaptor(std::shared_ptr<script::Domain> appdomain, script::ObjectHandle instance)
    : AppDomain(std::move(appdomain)), _instance(std::move(instance)) {}

script::Value MyAdaptor::Invoke(int index, const std::vector<script::Value>& args) {
    // Fetched on the first call, because a base constructor cannot reach the derived class's
    // GetAdaptMethods.
    if (_methods.empty()) _methods = GetAdaptMethods();
    if (index < 0 || static_cast<size_t>(index) >= _methods.size())
        throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    script::Method m = AdaptHelper::GetMethod(script::TypeOf(_instance), _methods[index]);
    return m.Invoke(_instance, args);
}

}  // namespace bx
