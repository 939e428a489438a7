/*
 * Edits the generated text mesh one line at a time: the colour effects overwrite vertex colours,
 * the bars append quads, the wave shifts vertices, and the link only reads positions to build its
 * click areas. OnParameterRebuild turns the tag's text into fields that ProcessCharactersAtLine
 * then uses. Bars without colours of their own copy those already in the mesh, so colour effects
 * have to run before them. An emoji blanks its placeholder glyph and queues the width, which a
 * shared listener applies to a child image before the canvases draw. Emoji and Wobbly also advance
 * in Update.
 */
#include "ui/TextEffects.h"

// Index:
//   [SECTION] Colour, Gradient
//   [SECTION] Line, Underline, Strike
//   [SECTION] Link
//   [SECTION] Emoticon, Emoji
//   [SECTION] Wobbly

#include <unicode/uchar.h>

#include <cmath>

#include "engine/Time.h"
#include "ui/RichText.h"

namespace bx::Velm::UI {

using engine::Color;
using engine::Color32;
using engine::UICharInfo;
using engine::UILineInfo;
using engine::ui::UIVertex;
using engine::ui::VertexHelper;

namespace {

engine::Vector3 PositionOf(VertexHelper& vh, int index) {
    UIVertex v;
    vh.PopulateUIVertex(v, index);
    return v.position;
}

Color32 ColourOf(VertexHelper& vh, int index) {
    UIVertex v;
    vh.PopulateUIVertex(v, index);
    return v.color;
}

}  // namespace

// ---- [SECTION] Colour, Gradient -------------------------------------------------------------

void Colour::ProcessCharactersAtLine(VertexHelper& vh, int, int s, int e, const std::vector<UILineInfo>&,
                                     const std::vector<UICharInfo>&) {
    // No usable colour leaves the line's vertex colours as they are.
    if (m_Colors.empty()) return;
    if (m_Colors.size() == 1) {
        Color32 c(m_Colors[0]);
        for (int k = s; k <= e; ++k)
            for (int v = 0; v < 4; ++v) SetUIVertexColor(vh, 4 * k + v, c);
        return;
    }
    // A blend from the first colour to the second over the line's characters.
    int n = e - s + 1;
    // Each character's left edge reuses its predecessor's right colour, so neighbours meet without
    // a step.
    Color left = m_Colors[0];
    for (int k = 0; k < n; ++k) {
        // The blend counts characters, not widths. With four characters the right edges get 0.25,
        // 0.5, 0.75 and 1, so the line ends exactly on the second colour.
        float t = static_cast<float>(k + 1) / static_cast<float>(n);
        Color right = m_Colors[0] + (m_Colors[1] - m_Colors[0]) * t;
        int base = 4 * (s + k);
        SetUIVertexColor(vh, base, Color32(left));
        SetUIVertexColor(vh, base + 3, Color32(left));
        SetUIVertexColor(vh, base + 1, Color32(right));
        SetUIVertexColor(vh, base + 2, Color32(right));
        left = right;
    }
}

void Gradient::ProcessCharactersAtLine(VertexHelper& vh, int, int s, int e, const std::vector<UILineInfo>&,
                                       const std::vector<UICharInfo>&) {
    // A single colour is not enough for a gradient and changes nothing.
    if (m_Colors.size() < 2) return;
    Color32 ul(m_Colors[0]), ur(m_Colors[1]);
    // Missing lower corners copy the corner above them: two colours give a purely horizontal
    // blend, and with three only the lower left falls back, to the first colour.
    Color32 lr(m_Colors.size() > 2 ? m_Colors[2] : m_Colors[1]);
    Color32 ll(m_Colors.size() > 3 ? m_Colors[3] : m_Colors[0]);
    for (int k = s; k <= e; ++k) {
        SetUIVertexColor(vh, 4 * k, ul);
        SetUIVertexColor(vh, 4 * k + 1, ur);
        SetUIVertexColor(vh, 4 * k + 2, lr);
        SetUIVertexColor(vh, 4 * k + 3, ll);
    }
}

// ---- [SECTION] Line, Underline, Strike ------------------------------------------------------

engine::CharacterInfo Line::GetUnderlineCharacter(const engine::Font& font) {
    engine::CharacterInfo info;
    // The glyph may not be in the font's texture yet, so a failed lookup requests it and asks
    // again.
    if (!engine::FontGlyphs::GetCharacterInfo(font, u'_', info, 64)) {
        engine::FontGlyphs::RequestCharactersInTexture(font, u"_", 64);
        engine::FontGlyphs::GetCharacterInfo(font, u'_', info, 64);
    }
    // The inset is the difference in v between the two bottom corners. Taking 45% off both sides
    // leaves the middle tenth; if both corners have the same v, d is 0 and the rectangle stays
    // whole.
    float d = (info.uvBottomRight.y - info.uvBottomLeft.y) * 0.45f;
    info.uvTopLeft.y += d;
    info.uvBottomLeft.y += d;
    info.uvTopRight.y -= d;
    info.uvBottomRight.y -= d;
    return info;
}

void Line::AddUIVertexQuad(VertexHelper& vh, float& xMin, float xMax, float yMin, float yMax, Color32 left,
                           Color32 right, const engine::CharacterInfo& underline) {
    // Corners run lower left, lower right, upper right, upper left, so indices 0 and 3 are the
    // left edge and take the left colour.
    const engine::Vector3 corners[4] = {{xMin, yMin, 0}, {xMax, yMin, 0}, {xMax, yMax, 0}, {xMin, yMax, 0}};
    const engine::Vector2 uvs[4] = {underline.uvTopLeft, underline.uvTopRight, underline.uvBottomRight,
                                    underline.uvBottomLeft};
    UIVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = corners[i];
        quad[i].color = i == 0 || i == 3 ? left : right;
        quad[i].uv0 = engine::Vector4(uvs[i]);
    }
    vh.AddUIVertexQuad(quad);
    // The next quad starts where this one ends, which keeps a bar of several quads free of gaps.
    xMin = xMax;
}

// Takes only x from the characters; the caller fixes the height, so a bar stays level even where
// glyphs are shifted. The quads go behind the existing vertices, so the 4k numbering of the
// characters still holds for effects that run later.
void Line::Draw(VertexHelper& vh, int s, int e, float yMin, float yMax, const std::vector<UICharInfo>& chars) {
    RichText* owner = richText();
    engine::CharacterInfo underline = GetUnderlineCharacter(*owner->shownFont());
    float xMin = PositionOf(vh, 4 * s + 3).x;
    // With colours of its own the bar is one quad over the whole line part, blanks included.
    if (!m_Colors.empty()) {
        Color32 left(m_Colors[0]), right(m_Colors.size() > 1 ? m_Colors[1] : m_Colors[0]);
        AddUIVertexQuad(vh, xMin, PositionOf(vh, 4 * e + 2).x, yMin, yMax, left, right, underline);
        return;
    }
    // The bar takes each character's own colours; a blank between two
    // characters is bridged in the colour the bar carries.
    const std::u16string& units = owner->parsedUnits();
    auto blank = [&](int i) {
        return static_cast<size_t>(i) < units.size() && u_isUWhiteSpace(units[static_cast<size_t>(i)]);
    };
    // White is used only for a blank that comes before the first drawn character.
    Color32 carried(255, 255, 255, 255);
    for (int i = s; i <= e; ++i) {
        // Characters without width have nothing to underline or strike.
        if (chars[static_cast<size_t>(i)].charWidth <= 0) continue;
        if (blank(i)) {
            // For "a b" the blank looks ahead to b, a bridge runs from a's right edge to b's left
            // edge, and b is then drawn below in the same pass.
            int next = i;
            while (next <= e && (chars[static_cast<size_t>(next)].charWidth <= 0 || blank(next))) ++next;
            // Only blanks are left, so the bar ends at the last visible character.
            if (next > e) break;
            AddUIVertexQuad(vh, xMin, PositionOf(vh, 4 * next + 3).x, yMin, yMax, carried, carried, underline);
            i = next;
        }
        AddUIVertexQuad(vh, xMin, PositionOf(vh, 4 * i + 2).x, yMin, yMax, ColourOf(vh, 4 * i + 3),
                        ColourOf(vh, 4 * i + 2), underline);
        carried = ColourOf(vh, 4 * i + 2);
    }
}

void Underline::ProcessCharactersAtLine(VertexHelper& vh, int lineIndex, int s, int e,
                                        const std::vector<UILineInfo>& lines, const std::vector<UICharInfo>& chars) {
    const UILineInfo& line = lines[static_cast<size_t>(lineIndex)];
    float p = richText()->pixelsPerUnit();
    // Line metrics are in pixels and the mesh in units, hence the division. With topY 0, height 40
    // and 2 pixels per unit the line's bottom is -20, and the bar covers -19 to -17.
    float yMin = (line.topY - line.height) / p + 1;
    Draw(vh, s, e, yMin, yMin + 2, chars);
}

void Strike::ProcessCharactersAtLine(VertexHelper& vh, int lineIndex, int s, int e,
                                     const std::vector<UILineInfo>& lines, const std::vector<UICharInfo>& chars) {
    const UILineInfo& line = lines[static_cast<size_t>(lineIndex)];
    float p = richText()->pixelsPerUnit();
    // With topY 0, height 40 and 2 pixels per unit the bar covers -12 to -8, around the line's
    // middle at -10.
    float yMin = (line.topY - line.height * 0.6f) / p;
    Draw(vh, s, e, yMin, yMin + 4, chars);
}

// ---- [SECTION] Link -----------------------------------------------------------------------------

void Link::ModifyMesh(VertexHelper& vh) {
    // The base call adds one area per line, so without this the areas of earlier layouts would
    // pile up and still take clicks.
    m_AreaList.clear();
    TextEffect::ModifyMesh(vh);
}

void Link::ProcessCharactersAtLine(VertexHelper& vh, int lineIndex, int s, int e,
                                   const std::vector<UILineInfo>& lines, const std::vector<UICharInfo>&) {
    const UILineInfo& line = lines[static_cast<size_t>(lineIndex)];
    float p = richText()->pixelsPerUnit();
    // The area reaches from the first character's left edge to the last one's right edge and takes
    // the full line height, so gaps between glyphs are clickable too.
    float x0 = PositionOf(vh, 4 * s + 3).x, x1 = PositionOf(vh, 4 * e + 2).x;
    float y0 = (line.topY - line.height) / p, y1 = line.topY / p;
    m_AreaList.push_back(engine::Rect::MinMaxRect(x0, y0, x1, y1));
}

void Link::OnPointerClick(engine::PointerEventData& eventData) {
    RichText* owner = richText();
    if (!owner || !owner->rectTransform()) return;
    const engine::Camera* camera = nullptr;
    if (auto* canvas = owner->canvas()) camera = canvas->worldCamera.Get();
    engine::Vector2 local;
    // The areas were built from mesh positions, so the screen point must be brought into the
    // text's local space before they can be compared.
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*owner->rectTransform(), eventData.position,
                                                                         camera, local))
        return;
    for (auto& area : m_AreaList) {
        if (!area.Contains(local)) continue;
        eventData.Use();
        owner->onLink().Invoke(parameter());
        // Stopping at the first hit raises onLink once even where areas overlap.
        return;
    }
}

// ---- [SECTION] Emoticon, Emoji --------------------------------------------------------------

void Emoticon::SetColorAlphas(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight) {
    // This is called at each mesh population of the text, so unchanged alphas must not make the
    // image rebuild its own mesh.
    if (m_TopLeft == topLeft && m_TopRight == topRight && m_BottomLeft == bottomLeft && m_BottomRight == bottomRight)
        return;
    m_TopLeft = topLeft;
    m_TopRight = topRight;
    m_BottomLeft = bottomLeft;
    m_BottomRight = bottomRight;
    SetVerticesDirty();
}

void Emoticon::OnPopulateMesh(VertexHelper& vh) {
    Image::OnPopulateMesh(vh);
    // The image's quad: lower left, upper left, upper right, lower right.
    const uint8_t alphas[4] = {m_BottomLeft, m_TopLeft, m_TopRight, m_BottomRight};
    // Replaces the alpha the base call wrote, so it has to come after it. The vertex count check
    // covers an image that produced fewer than four vertices.
    for (int i = 0; i < 4 && i < vh.currentVertCount(); ++i) TextEffect::SetUIVertexColorAlpha(vh, i, alphas[i]);
}

// Keyed by emoji, so several mesh populations before the next draw leave one entry with the latest
// size. The keys are plain pointers, which is why disabling and destroying an emoji remove its
// entry.
std::map<Emoji*, float>& Emoji::RebuildQueue() {
    static std::map<Emoji*, float> queue;
    return queue;
}

void Emoji::RebuildQueued() {
    // Works on a copy and empties the queue first, so an entry added during a Rebuild waits for
    // the next round instead of disturbing this loop.
    auto queue = RebuildQueue();
    RebuildQueue().clear();
    for (auto& [emoji, size] : queue) emoji->Rebuild(size);
}

void Emoji::OnParameterRebuild() {
    const std::string& p = parameter();
    if (p.find(',') == std::string::npos) {
        m_SpriteGroupName = p;
        m_SpriteBeginIndex = m_SpriteEndIndex = 0;
        m_SpriteDuration = 0;
    } else {
        auto parts = SplitParameter(p);
        m_SpriteGroupName = parts[0];
        // A comma guarantees at least two parts. "smile,2,5,0.1" plays sprites 2 to 5 at 0.1
        // seconds each, while "smile,3" stays on sprite 3.
        m_SpriteBeginIndex = ParseInt(parts[1], 0);
        m_SpriteEndIndex = parts.size() > 2 ? ParseInt(parts[2], 0) : m_SpriteBeginIndex;
        m_SpriteDuration = parts.size() > 3 ? ParseFloat(parts[3], 0) : 0;
    }
    // A rebuilt parameter restarts the animation at its first sprite.
    m_SpriteCurrentIndex = m_SpriteBeginIndex;
    m_SpriteDeltaTime = 0;
}

void Emoji::CreateEmoticon() {
    engine::GameObject* text = gameObject();
    auto* object = engine::GameObject::Create("emoticon", text);
    object->set_layer(text->layer());
    // Stays hidden until Rebuild has given it a sprite and a size.
    object->SetActive(false);
    object->transform().set_localScale({1, 1, 1});
    object->transform().set_localRotation(engine::Quaternion::identity());
    object->transform().set_localPosition({0, 0, 0});
    auto* icon = object->AddComponent<Emoticon>();
    // With the pivot in the lower left corner, the local position is that corner and the size
    // grows right and up from it.
    engine::RectTransform::Of(object)->set_pivot({0, 0});
    // Clicks pass through the image to what lies behind it.
    icon->raycastTarget = false;
    m_Icon = engine::Ref<Emoticon>(icon);
}

void Emoji::OnEnable() {
    if (!m_Icon) CreateEmoticon();
    // Every emoji's icon is sized once per frame, before the canvases draw.
    static bool subscribed = false;
    // One listener serves all emojis and is never removed, so it may be added only once.
    if (!subscribed) {
        subscribed = true;
        engine::ui::Canvas::willRenderCanvases().AddListener(engine::Action([] { RebuildQueued(); }));
    }
    TextEffect::OnEnable();
}

void Emoji::OnDisable() {
    // A pending entry would otherwise let Rebuild switch the icon on again.
    RebuildQueue().erase(this);
    if (auto* icon = m_Icon.Get()) icon->gameObject()->SetActive(false);
    TextEffect::OnDisable();
}

void Emoji::OnDestroy() {
    RebuildQueue().erase(this);
    // The icon is a child of the text, not of this component, so it would outlive the effect if it
    // were not destroyed here.
    if (auto* icon = m_Icon.Get()) engine::Object::Destroy(icon->gameObject());
    m_Icon = nullptr;
}

// Uses only the first character of the line part, the placeholder, whose position, width and
// corner alphas place the icon.
void Emoji::ProcessCharactersAtLine(VertexHelper& vh, int, int s, int, const std::vector<UILineInfo>&,
                                    const std::vector<UICharInfo>&) {
    UIVertex corners[4];
    for (int v = 0; v < 4; ++v) {
        vh.PopulateUIVertex(corners[v], 4 * s + v);
        corners[v].uv0 = {0, 0, 0, 0};  // the placeholder glyph shows nothing
        vh.SetUIVertex(corners[v], 4 * s + v);
    }
    Emoticon* icon = m_Icon.Get();
    if (!icon) return;
    const UIVertex &ul = corners[0], &ur = corners[1], &lr = corners[2], &ll = corners[3];
    icon->transform().set_localPosition({ll.position.x, ll.position.y - 2, 0});
    // SetColorAlphas takes the lower left before the lower right, the reverse of the mesh's vertex
    // order.
    icon->SetColorAlphas(ul.color.a, ur.color.a, ll.color.a, lr.color.a);
    // The placeholder's width becomes the side of the square icon; it is only queued here and set
    // later by Rebuild.
    RebuildQueue()[this] = lr.position.x - ll.position.x;
}

void Emoji::Rebuild(float size) {
    // Sprite and size are set before the icon is activated, so it does not first appear with old
    // ones.
    ShowSpriteIndex(m_SpriteCurrentIndex);
    Emoticon* icon = m_Icon.Get();
    if (!icon) return;
    icon->rectTransform()->set_sizeDelta({size, size});
    if (!icon->gameObject()->activeSelf()) icon->gameObject()->SetActive(true);
}

void Emoji::ShowSpriteIndex(int index) {
    RichText* owner = richText();
    Emoticon* icon = m_Icon.Get();
    if (!owner || !icon) return;
    const RichText::SpriteGroup* group = owner->GetSpriteGroup(m_SpriteGroupName);
    // An unknown group or an index outside it keeps the sprite shown before.
    if (!group || index < 0 || index >= static_cast<int>(group->sprites.size())) return;
    icon->set_sprite(group->sprites[static_cast<size_t>(index)]);
}

void Emoji::Update() {
    // A single sprite, or an end before the beginning, does not animate.
    if (m_SpriteBeginIndex >= m_SpriteEndIndex || !m_Icon) return;
    m_SpriteDeltaTime += engine::Time::deltaTime();
    if (m_SpriteDeltaTime < m_SpriteDuration) return;
    // The surplus is kept so that the pace does not drift: at 0.1 per sprite and 0.04 per frame,
    // the third frame steps and carries 0.02 over. At most one sprite is advanced per frame, and a
    // duration of 0 advances on each one.
    m_SpriteDeltaTime -= m_SpriteDuration;
    if (++m_SpriteCurrentIndex > m_SpriteEndIndex || m_SpriteCurrentIndex < m_SpriteBeginIndex)
        m_SpriteCurrentIndex = m_SpriteBeginIndex;
    ShowSpriteIndex(m_SpriteCurrentIndex);
}

// ---- [SECTION] Wobbly ---------------------------------------------------------------------------

void Wobbly::OnParameterRebuild() {
    auto parts = SplitParameter(parameter());
    // Missing and empty parts both fall back to the default: "5,,4" gives speed 5, density 1 and
    // magnitude 4.
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    m_Speed = ParseFloat(part(0), 3);
    m_Density = ParseFloat(part(1), 1);
    m_Magnitude = ParseFloat(part(2), 2);
}

void Wobbly::ProcessCharactersAtLine(VertexHelper& vh, int, int s, int e, const std::vector<UILineInfo>&,
                                     const std::vector<UICharInfo>&) {
    double now = engine::Time::timeSinceLevelLoad();
    UIVertex v;
    for (int i = s; i <= e; ++i) {
        // The phase uses the character's index in the whole text, so the wave runs on across
        // lines. With the defaults, neighbours are 1 radian apart, a cycle takes about 2.1 seconds
        // and the shift stays within 2 units.
        float up = m_Magnitude * static_cast<float>(std::sin(now * m_Speed + m_Density * static_cast<float>(i)));
        for (int k = 0; k < 4; ++k) {
            vh.PopulateUIVertex(v, 4 * i + k);
            // All four corners move equally, so the glyph keeps its shape. The shift is added to
            // the current position and relies on a freshly generated mesh; otherwise it would
            // accumulate.
            v.position.y += up;
            vh.SetUIVertex(v, 4 * i + k);
        }
    }
}

void Wobbly::Update() {
    // The wave moves only when the mesh is populated again, so the text is marked dirty at each
    // update, which also runs its other effects again.
    if (RichText* owner = richText()) owner->SetVerticesDirty();
}

}  // namespace bx::Velm::UI
