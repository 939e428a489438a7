#include "ui/TouchBlockLayer.h"

#include <string>

#include "engine/Template.h"
#include "engine/UI.h"

namespace bx {

namespace {
engine::Ref<TouchBlockLayer> g_instance;
}

std::shared_ptr<engine::ObjectTemplate> TouchBlockLayer::CreateTemplate() {
    return std::make_shared<engine::ObjectTemplate>(TemplateName, [](engine::GameObject* parent) {
        auto* root = engine::GameObject::Create(TemplateName, parent);
        root->AddComponent<engine::ui::Canvas>()->sortingOrder = 900;
        auto* catcher = root->AddComponent<engine::ui::Image>();
        catcher->color = engine::Color::clear();
        catcher->raycastTarget = true;
        catcher->rectTransform()->set_sizeDelta({1334, 750});
        root->AddComponent<TouchBlockLayer>();
        return root;
    });
}

TouchBlockLayer* TouchBlockLayer::Instance() { return g_instance.Get(); }

void TouchBlockLayer::Awake() {
    g_instance = engine::Ref<TouchBlockLayer>(this);
    _blockObject = engine::Ref<engine::GameObject>(gameObject());
    gameObject()->SetActive(false);
}

void TouchBlockLayer::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

bool TouchBlockLayer::IsBlocking() const { return _blockObject && _blockObject->activeSelf(); }

void TouchBlockLayer::SetBlock(bool block) {
    if (block) {
        if (_blockObject) _blockObject->SetActive(true);
        ++_blockCount;
        return;
    }
    --_blockCount;
    if (_blockCount > 0) return;
    if (_blockObject) _blockObject->SetActive(false);
    if (_blockCount < 0) {
        _blockCount = 0;
        throw engine::InvalidOperationException("TouchBlockLayer _blockCount should not < 0, _blockCount = " +
                                                std::to_string(_blockCount));
    }
}

}  // namespace bx
