#pragma once
// Labels on a UI scene for the text tests: a root canvas of scale 1, labels
// made with their fields set before they wake, and readers of the quads a
// label drew (character k owns the mesh vertices 4k to 4k+3: upper left,
// upper right, lower right, lower left).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Localization.h"
#include "engine/UI.h"
#include "support/UiScene.h"
#include "ui/Lang.h"

namespace bxtest {

struct Quad {
    engine::Vector3 ul, ur, lr, ll;
    engine::Color32 color[4];
    engine::Vector4 uv[4];
    float left() const { return ul.x; }
    float right() const { return ur.x; }
    float width() const { return ur.x - ul.x; }
    float centreX() const { return (ul.x + lr.x) / 2; }
};

class TextScene : public UiSceneFixture {
protected:
    void SetUp() override {
        UiSceneFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override {
        bx::Lang::Clear();
        bx::Lang::set_Enabled(false);
        UiSceneFixture::TearDown();
    }
    // A label of `size` centred on the screen point (400, 300), font size 10,
    // upper-left aligned; `setUp` fills its fields before it wakes.
    template <class T>
    T* Label(engine::Vector2 size, const std::function<void(T&)>& setUp = nullptr) {
        engine::ui::Canvas::ForceUpdateCanvases();
        auto* o = engine::GameObject::Create("label", canvas->gameObject());
        o->SetActive(false);
        auto* t = o->AddComponent<T>();
        engine::RectTransform::Of(o)->set_sizeDelta(size);
        o->transform().set_position({400, 300, 0});
        t->fontSize = 10;
        if (setUp) setUp(*t);
        o->SetActive(true);
        engine::ui::Canvas::ForceUpdateCanvases();
        return t;
    }
    // The languages "ar" (right to left), "de" and "en", translation on.
    void UseLanguage(const std::string& code, const std::string& terms = "{}") {
        bx::Lang::Clear();
        bx::Lang::Init(code, {engine::LanguageSource::FromJson(
                                 R"({"languages":[{"code":"ar","name":"ar","rtl":true},{"code":"de","name":"de"},)"
                                 R"({"code":"en","name":"en"}],"terms":)" + terms + "}")});
        bx::Lang::set_Enabled(true);
    }
    static std::vector<Quad> Quads(const engine::ui::Graphic& g) {
        std::vector<Quad> quads;
        const auto& v = g.mesh().vertices;
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            Quad q{v[i].position, v[i + 1].position, v[i + 2].position, v[i + 3].position, {}, {}};
            for (int k = 0; k < 4; ++k) {
                q.color[k] = v[i + static_cast<size_t>(k)].color;
                q.uv[k] = v[i + static_cast<size_t>(k)].uv0;
            }
            quads.push_back(q);
        }
        return quads;
    }
    // The characters of `laidOut` that drew something, left to right on the
    // screen (blanks, tags and placeholders draw nothing).
    static std::u16string Visual(const engine::ui::Graphic& g, const std::u16string& laidOut) {
        auto quads = Quads(g);
        std::vector<size_t> drawn;
        for (size_t k = 0; k < quads.size() && k < laidOut.size(); ++k)
            if (quads[k].width() > 0) drawn.push_back(k);
        std::stable_sort(drawn.begin(), drawn.end(),
                         [&](size_t a, size_t b) { return quads[a].centreX() < quads[b].centreX(); });
        std::u16string out;
        for (size_t k : drawn) out += laidOut[k];
        return out;
    }
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace bxtest
