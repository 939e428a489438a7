#pragma once
// The base of table-driven faces: a face for one script object whose calls
// go through a method table (see AdaptHelper). Used on the calling thread.
#include <memory>
#include <vector>

#include "hotfix/AdaptHelper.h"
#include "script/Domain.h"

namespace bx {

class MyAdaptor {
public:
    MyAdaptor(std::shared_ptr<script::Domain> appdomain, script::ObjectHandle instance);
    virtual ~MyAdaptor() = default;
    // The script object behind the face.
    virtual const script::ObjectHandle& ILInstance() const { return _instance; }
    virtual std::vector<AdaptHelper::AdaptMethod> GetAdaptMethods() const = 0;
    // Calls table row `index` on the script object with `args`. An index
    // outside the table throws an index-out-of-range exception.
    script::Value Invoke(int index, const std::vector<script::Value>& args);

protected:
    std::shared_ptr<script::Domain> AppDomain;
    script::ObjectHandle _instance;
    std::vector<AdaptHelper::AdaptMethod> _methods;
};

}  // namespace bx
