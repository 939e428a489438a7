#pragma once
// The single full-screen touch blocker: a counted switch that stays visible
// while at least one caller wants touches blocked. SetBlock(true) and
// SetBlock(false) pair.
#include <memory>

#include "engine/GameObject.h"

namespace bx {

class TouchBlockLayer : public engine::Component {
public:
    static constexpr const char* TemplateName = "pfb_TouchBlockLayer";

    // The blocker while it lives, else null.
    static TouchBlockLayer* Instance();

    // true: shows the blocker and counts one more request. false: counts one
    // less and hides it when none is left; a release without a matching
    // block leaves the count at 0 and throws an invalid-operation exception.
    void SetBlock(bool block);
    int BlockCount() const { return _blockCount; }
    bool IsBlocking() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int _blockCount = 0;
    engine::Ref<engine::GameObject> _blockObject;
};

}  // namespace bx
