#pragma once
// The base of the components that swap their object's sprites for the
// current language when the object is created (only while translation is
// on; a later change of language leaves them as they are).
#include <string>

#include "engine/GameObject.h"

namespace bx {

class BaseImageLocalize : public engine::Component {
public:
    std::string _pictureName;  // set in the template

    virtual void SetPicture() {}
    virtual void SetPictureName(const std::string& name) { _pictureName = name; }

protected:
    void Awake() override;
};

}  // namespace bx
