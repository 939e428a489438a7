#pragma once
// A flag's label, drawn once into a small texture of its own and shown on
// the flag's mesh.
//
// Call flow, on the main thread:
//   created   the template "PFB_flag_text" is loaded once for all labels (a
//             failed load is tried again by the next label created); the
//             mesh renderer of the own object is taken
//   enabled   a 64 x 64 render texture (no depth buffer, 16 bits a texel) goes
//             to the own renderer under "_Texture_text" through its property
//             block; an instance of the template renders TextStr into it with
//             its camera at the end of this frame
//   next frame  the camera lets the texture go and the instance is destroyed;
//             the texture keeps the image
//   disabled  the instance (if any) and the texture are destroyed
// A label therefore shows the text it had at the end of the frame in which it
// was enabled; a later TextStr shows at the next enable. The template is a
// root object with a camera and a UI text at child 0 of child 0.
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/UI.h"

namespace bx {

class FlagText : public engine::Component {
public:
    static constexpr const char* TemplateName = "PFB_flag_text";

    const std::string& TextStr() const { return _textStr; }
    // Also sets the instance's text while the instance exists.
    void set_TextStr(std::string text);

    // The label's image while enabled; null otherwise.
    engine::RenderTexture* texture() const { return _rt.get(); }
    // The template's instance during its one frame; null otherwise.
    engine::GameObject* instance() const { return _ins.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ReleaseAfterRender();
    void DropInstance();

    static engine::Ref<engine::GameObject> _pfb;
    std::string _textStr;
    std::shared_ptr<engine::RenderTexture> _rt;
    engine::Ref<engine::GameObject> _ins;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::ui::Text> _text;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
};

}  // namespace bx
