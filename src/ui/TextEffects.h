#pragma once
// The effects of RichText's tags (RichTextTagParser.h), all TextEffects:
//   c    Colour     one or two colours: flat, or blended left to right per line
//   g    Gradient   two to four colours on the corners of every character
//   u    Underline  a bar under the characters (after the colour effects)
//   s    Strike     a bar through the characters
//   a    Link       click areas that raise the text's onLink with the parameter
//   img  Emoji      an image in place of its "<quad />", animated over a range
//                   of its sprite group's sprites (after every other effect)
//   w    Wobbly     characters bob up and down
#include <map>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "ui/TextEffect.h"

namespace bx::Velm::UI {

// An effect whose parameter is a list of up to `maxColours` HTML colours.
class ColourListEffect : public TextEffect {
public:
    void OnParameterRebuild() override { m_Colors = ParseColors(parameter(), _maxColours); }

protected:
    explicit ColourListEffect(int maxColours) : _maxColours(maxColours) {}
    std::vector<engine::Color> m_Colors;

private:
    int _maxColours;
};

class Colour : public ColourListEffect {
public:
    Colour() : ColourListEffect(2) {}
    TextEffectKind kind() const override { return TextEffectKind::Colour; }
    void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::UILineInfo>& lines,
                                 const std::vector<engine::UICharInfo>& chars) override;
};

class Gradient : public ColourListEffect {
public:
    Gradient() : ColourListEffect(4) {}
    TextEffectKind kind() const override { return TextEffectKind::Gradient; }
    void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::UILineInfo>& lines,
                                 const std::vector<engine::UICharInfo>& chars) override;
};

// A bar drawn with part of the font's underscore glyph.
class Line : public ColourListEffect {
public:
    Line() : ColourListEffect(2) {}
    // The underscore at size 64, its texture rectangle narrowed to its middle.
    static engine::CharacterInfo GetUnderlineCharacter(const engine::Font& font);
    void Draw(engine::ui::VertexHelper& vh, int startCharIdx, int endCharIdx, float yMin, float yMax,
              const std::vector<engine::UICharInfo>& chars);
    // One quad from xMin to xMax between yMin and yMax; xMin moves to xMax.
    static void AddUIVertexQuad(engine::ui::VertexHelper& vh, float& xMin, float xMax, float yMin, float yMax,
                                engine::Color32 left, engine::Color32 right, const engine::CharacterInfo& underline);
};

class Underline : public Line {
public:
    TextEffectKind kind() const override { return TextEffectKind::Underline; }
    void set_priority(int value) override { Line::set_priority(value + 10000); }
    void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::UILineInfo>& lines,
                                 const std::vector<engine::UICharInfo>& chars) override;
};

class Strike : public Line {
public:
    TextEffectKind kind() const override { return TextEffectKind::Strike; }
    void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::UILineInfo>& lines,
                                 const std::vector<engine::UICharInfo>& chars) override;
};

class Link : public TextEffect, public engine::IPointerClickHandler {
public:
    TextEffectKind kind() const override { return TextEffectKind::Link; }
    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::UILineInfo>& lines,
                                 const std::vector<engine::UICharInfo>& chars) override;
    // The first area holding the click, in the text's local space, uses the
    // event and raises onLink with the parameter.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    const std::vector<engine::Rect>& areas() const { return m_AreaList; }

private:
    std::vector<engine::Rect> m_AreaList;
};

// The image of an Emoji: fades with the text through its corner alphas.
class Emoticon : public engine::ui::Image {
public:
    void SetColorAlphas(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight);

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    uint8_t m_TopLeft = 255, m_TopRight = 255, m_BottomLeft = 255, m_BottomRight = 255;
};

class Emoji : public TextEffect {
public:
    TextEffectKind kind() const override { return TextEffectKind::Emoji; }
    void set_priority(int value) override { TextEffect::set_priority(value + 50000); }
    void OnParameterRebuild() override;
    void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::UILineInfo>& lines,
                                 const std::vector<engine::UICharInfo>& chars) override;
    // The icon object, child "emoticon" of the text.
    void CreateEmoticon();
    // Shows the current sprite at `size` x `size` and activates the icon.
    void Rebuild(float size);
    // The sprite `index` of the group, when the group has it.
    void ShowSpriteIndex(int index);

    Emoticon* icon() const { return m_Icon.Get(); }
    int currentIndex() const { return m_SpriteCurrentIndex; }
    const std::string& spriteGroupName() const { return m_SpriteGroupName; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    static std::map<Emoji*, float>& RebuildQueue();
    static void RebuildQueued();

    std::string m_SpriteGroupName;
    int m_SpriteBeginIndex = 0;
    int m_SpriteEndIndex = 0;
    float m_SpriteDuration = 0;
    engine::Ref<Emoticon> m_Icon;
    int m_SpriteCurrentIndex = 0;
    float m_SpriteDeltaTime = 0;
};

class Wobbly : public TextEffect {
public:
    TextEffectKind kind() const override { return TextEffectKind::Wobbly; }
    void OnParameterRebuild() override;
    void ProcessCharactersAtLine(engine::ui::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<engine::UILineInfo>& lines,
                                 const std::vector<engine::UICharInfo>& chars) override;

protected:
    void Update() override;

private:
    float m_Speed = 3, m_Density = 1, m_Magnitude = 2;
};

}  // namespace bx::Velm::UI
