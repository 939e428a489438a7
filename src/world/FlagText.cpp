/*
 * Renders a text through a short-lived template instance and keeps only the texture. OnEnable
 * creates both and starts the coroutine that drops the instance a frame later, while OnDisable
 * drops whatever is left. A set `_ins` marks a render under way; `_rt` outlives it. DropInstance
 * serves the failure, release and disable paths and may be called with nothing to drop.
 */
#include "world/FlagText.h"

#include "engine/ComponentRegistry.h"
#include "engine/Exceptions.h"
#include "engine/MaterialPropertyBlock.h"
#include "engine/Template.h"
#include "res/BXResources.h"

namespace bx {

namespace {
const char* const kTextureProperty = "_Texture_text";
constexpr int kLabelSize = 64;
}  // namespace

engine::Ref<engine::GameObject> FlagText::_pfb;

void FlagText::set_TextStr(std::string text) {
    _textStr = std::move(text);
    if (auto* t = _text.Get()) t->text = _textStr;
}

void FlagText::Awake() {
    if (!_pfb) _pfb = BXResources::Load<engine::GameObject>(TemplateName);
    _meshRenderer = GetComponent<engine::MeshRenderer>();
}

void FlagText::OnEnable() {
    // Without a loaded template the label gets no texture, and nothing is thrown.
    if (_ins || !_pfb) return;
    _rt = std::make_shared<engine::RenderTexture>();
    _rt->set_name(gameObject()->name() + " label");
    _rt->width = kLabelSize;
    _rt->height = kLabelSize;
    _rt->depth = 0;
    _rt->format = engine::RenderTextureFormat::ARGB4444;
    if (auto* renderer = _meshRenderer.Get()) {
        engine::MaterialPropertyBlock block;
        // Read first, so that properties already on the renderer survive writing the block back.
        renderer->GetPropertyBlock(block);
        block.SetTexture(kTextureProperty, engine::Ref<engine::Texture>(_rt));
        renderer->SetPropertyBlock(block);
    }
    auto* ins = engine::Instantiate(_pfb.Get());
    // Stored before the checks below, because DropInstance finds the object through it when they
    // fail.
    _ins = ins;
    auto* camera = ins->GetComponent<engine::Camera>();
    auto& root = ins->transform();
    // Each level's child count is tested before GetChild, so a template of another shape ends in
    // the exception below.
    auto* holder = root.childCount() > 0 ? root.GetChild(0) : nullptr;
    auto* text = holder && holder->childCount() > 0 ? holder->GetChild(0)->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
    if (!camera || !text) {
        DropInstance();
        throw engine::NullReferenceException(std::string(TemplateName) +
                                             " needs a camera on its root and a text at child 0 of child 0");
    }
    _camera = camera;
    _text = text;
    text->text = _textStr;
    camera->targetTexture = engine::Ref<engine::RenderTexture>(_rt);
    StartCoroutine(ReleaseAfterRender());
}

engine::Routine FlagText::ReleaseAfterRender() {
    co_yield engine::NextFrame();
    // Empty when OnDisable has dropped the instance during the wait.
    if (!_ins) co_return;
    if (auto* camera = _camera.Get()) camera->targetTexture = nullptr;
    DropInstance();
}

void FlagText::DropInstance() {
    // Hidden at once, so that its camera draws nothing more before the
    // object goes at the end of the frame.
    if (auto* ins = _ins.Get()) {
        ins->SetActive(false);
        engine::Object::Destroy(ins);
    }
    // Cleared at once although the object goes later, so instance() reads null and OnEnable can
    // start anew.
    _ins.Reset();
    _camera.Reset();
    _text.Reset();
}

void FlagText::OnDisable() {
    // The instance goes first, so its camera is switched off before the texture it draws into is
    // destroyed.
    DropInstance();
    if (_rt) engine::Object::Destroy(_rt.get());
    _rt.reset();
}

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<FlagText>("FlagText");
    return true;
}();
}  // namespace

}  // namespace bx
