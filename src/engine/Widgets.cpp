/*
 * Turns pointer, selection and text events into the state and look of UI widgets. Selectable keeps
 * flags for pressed, selected and hovered, and derives from them one state that it shows as a
 * tint, sprite or animation; Slider, InputField and Dropdown pass events on to it. Their setters
 * first bring the value into range, then refresh the visuals and last notify listeners. ScrollRect
 * works apart from these: it measures content and view in the view's space, moves the content on
 * drag and wheel, and lets LateUpdate spring it back, coast and report changes.
 */
#include "engine/Widgets.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/Utf16.h"

namespace engine::ui {

// ---- [SECTION] Selectable -------------------------------------------------------------------

void Selectable::Awake() {
    // A graphic set beforehand wins; this just fills the gap.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

// OnDisable cleared the flags, so a selection that the event system still holds is read back here.
// The press is dropped, as its release may have gone unseen. The state is applied without a fade.
void Selectable::OnEnable() {
    auto* system = EventSystem::current();
    if (system && system->currentSelectedGameObject() == gameObject()) _hasSelection = true;
    _pointerDown = false;
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    _pointerInside = _pointerDown = _hasSelection = false;
    // Called directly, since EvaluateAndTransitionToSelectionState does nothing on an inactive
    // widget. On an object already inactive in the hierarchy this has no effect either; OnEnable
    // applies the right state later.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::set_interactable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    auto* system = EventSystem::current();
    // A widget that can't be used gives up the selection, and does so before its new state is
    // worked out.
    if (!value && system && system->currentSelectedGameObject() == gameObject()) system->SetSelectedGameObject(nullptr);
    EvaluateAndTransitionToSelectionState();
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.Get()); }
Animator* Selectable::animator() const { return GetComponent<Animator>(); }

// The order of the tests is the priority. A widget that is selected and hovered shows Selected,
// and holding the button down on it shows Pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// Gathers the tint, sprite and trigger of the state, then applies the one that `transition` asks
// for.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject()->activeInHierarchy()) return;
    Color tint = colors.normalColor;
    Ref<Sprite> sprite;
    std::string trigger = animationTriggers.normalTrigger;
    switch (state) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted:
        tint = colors.highlightedColor;
        sprite = spriteState.highlightedSprite;
        trigger = animationTriggers.highlightedTrigger;
        break;
    case SelectionState::Pressed:
        tint = colors.pressedColor;
        sprite = spriteState.pressedSprite;
        trigger = animationTriggers.pressedTrigger;
        break;
    case SelectionState::Selected:
        tint = colors.selectedColor;
        sprite = spriteState.selectedSprite;
        trigger = animationTriggers.selectedTrigger;
        break;
    case SelectionState::Disabled:
        tint = colors.disabledColor;
        sprite = spriteState.disabledSprite;
        trigger = animationTriggers.disabledTrigger;
        break;
    }
    switch (transition) {
    case Transition::None: break;
    case Transition::ColorTint:
        // An instant change is a fade of zero seconds.
        if (auto* g = targetGraphic.Get()) g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0 : colors.fadeDuration, true, true);
        break;
    case Transition::SpriteSwap:
        // In the Normal state `sprite` is null, which takes the override away so that the image's
        // own sprite shows again.
        if (auto* img = image()) img->set_overrideSprite(sprite);
        break;
    case Transition::Animation:
        if (auto* a = animator()) {
            // All five triggers are reset first. One left pending by a quick change of state could
            // otherwise fire after the new one.
            for (auto* t : {&animationTriggers.normalTrigger, &animationTriggers.highlightedTrigger,
                            &animationTriggers.pressedTrigger, &animationTriggers.selectedTrigger,
                            &animationTriggers.disabledTrigger})
                a->ResetTrigger(*t);
            a->SetTrigger(trigger);
        }
        break;
    }
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::Select() {
    auto* system = EventSystem::current();
    // A selection change already under way must not start another from inside its own handlers.
    if (!system || system->alreadySelecting()) return;
    system->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // Selection comes before the press flag, so a transition set off by OnSelect shows Selected
    // and the last one here ends on Pressed. A disabled widget also records the press, but its
    // state stays Disabled.
    auto* system = EventSystem::current();
    if (IsInteractable() && navigation != NavigationMode::None && system) system->SetSelectedGameObject(gameObject(), &e);
    _pointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // The state falls back to Selected if the press gave the widget the selection, even with the
    // pointer still over it.
    _pointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

// ---- [SECTION] Button ----------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    // A listener may destroy this button; the extra reference keeps it alive until Invoke returns.
    auto keep = shared_from_this();
    onClick.Invoke();
}

// ---- [SECTION] Slider ------------------------------------------------------------------------------

int Slider::axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
bool Slider::reverse() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

float Slider::ClampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float c = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? Mathf::Round(c) : c;
}

// Clamped on reading too, because the range can change after `_value` was stored.
float Slider::value() const { return ClampValue(_value); }

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    // Compares the clamped value, so pushing past the end of the range again and again raises no
    // further events.
    if (_value == next) return;
    _value = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

float Slider::normalizedValue() const {
    // An empty range has no position, and dividing by its width must be avoided.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(minValue, maxValue, v)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into the current range without an event, since enabling isn't a
    // change made by the user.
    _value = ClampValue(_value);
    UpdateVisuals();
}

// Places fill and handle through anchors, as fractions of their parents, so they follow a resize.
// At 0.25 a left-to-right fill spans 0 to 0.25, and a right-to-left one 0.75 to 1 with the handle
// at 0.75. The other axis keeps its full span.
void Slider::UpdateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (auto* fill = fillRect.Get()) {
        Vector2 mn = Vector2::zero(), mx = Vector2::one();
        if (reverse()) mn[a] = 1 - n;
        else mx[a] = n;
        fill->set_anchorMin(mn);
        fill->set_anchorMax(mx);
    }
    if (auto* handle = handleRect.Get()) {
        Vector2 mn = Vector2::zero(), mx = Vector2::one();
        mn[a] = mx[a] = reverse() ? 1 - n : n;
        handle->set_anchorMin(mn);
        handle->set_anchorMax(mx);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == InputButton::Left;
}

// Measures the pointer along the handle's parent or, without one, the fill's parent. With neither,
// the value stays as it is.
void Slider::UpdateDrag(const PointerEventData& e, const Camera* camera) {
    RectTransform* container = nullptr;
    if (auto* h = handleRect.Get()) container = h->parentRect();
    if (!container)
        if (auto* f = fillRect.Get()) container = f->parentRect();
    if (!container) return;
    int a = axis();
    Rect r = container->rect();
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!(r.size()[a] > 0)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, e.position, camera, local)) return;
    // From here `local` counts from the rect's minimum corner. In a container 200 wide whose x
    // runs from -100 to 100, a pointer at 50 becomes 150 and gives 0.75, or 0.25 when reversed.
    local -= r.position();
    float v = Mathf::Clamp01((local - _offset)[a] / r.size()[a]);
    set_normalizedValue(reverse() ? 1 - v : v);
}

// A press on the handle remembers where it was grabbed and leaves the value alone, so the handle
// doesn't jump. A press elsewhere moves the value there at once. The offset is cleared first, or
// the last grab would shift this one.
void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    _offset = {};
    auto* handle = handleRect.Get();
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, e.position, e.pressEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, e.pressEventCamera(), local))
            _offset = local;
    } else {
        UpdateDrag(e, e.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& e) {
    // Tested on each event, so a slider disabled in the middle of a drag stops following.
    if (!MayDrag(e)) return;
    UpdateDrag(e, e.pressEventCamera());
}

// ---- [SECTION] InputField --------------------------------------------------------------------------

namespace {
// The length of a UTF-8 sequence starting with `c` (1 for a stray byte).
size_t SequenceLength(unsigned char c) { return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1; }

// Counts characters by their lead bytes, so "aé" with its 3 bytes gives 2. A sequence cut off at
// the end still counts as one, because the index just steps past the size.
size_t CharacterCount(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

std::string FirstCharacters(const std::string& s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < s.size() && n < count; ++n) i += SequenceLength(static_cast<unsigned char>(s[i]));
    // The index can lie beyond the end when the last sequence is cut off, hence the min.
    return s.substr(0, std::min(i, s.size()));
}
}  // namespace

// The limit counts characters, and 0 or less means none. The comparison comes after the cut: with
// a limit of 3 and "abc" shown, setting "abcd" changes nothing and raises no event.
void InputField::SetText(const std::string& t, bool notify) {
    std::string next = characterLimit > 0 ? FirstCharacters(t, static_cast<size_t>(characterLimit)) : t;
    if (next == _text) return;
    _text = std::move(next);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(_text);
}

void InputField::UpdateLabel() {
    // One star for each character, not each byte, so an accented letter doesn't show as two.
    if (auto* label = textComponent.Get()) label->text = isPassword ? std::string(CharacterCount(_text), '*') : _text;
    if (auto* p = placeholder.Get()) p->gameObject()->SetActive(_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) return;
    _focused = true;
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event, so a listener that deactivates the field again gets no second
    // onEndEdit. The reference below keeps the field alive if a listener destroys it.
    _focused = false;
    auto keep = shared_from_this();
    onEndEdit.Invoke(_text);
}

// Appends the typed text one character at a time, with a limit test, validation and change event
// for each, so five pasted characters can raise five events. Text is added at the end.
void InputField::Type(const std::string& typed) {
    if (!_focused || readOnly) return;
    for (size_t i = 0; i < typed.size();) {
        // The min guards against a last sequence that announces more bytes than there are.
        size_t n = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
        std::string piece = typed.substr(i, n);
        i += n;
        // Counted afresh each time, as a listener of the change event may have altered the text.
        if (characterLimit > 0 && CharacterCount(_text) >= static_cast<size_t>(characterLimit)) break;
        if (onValidateInput) {
            // Unit by unit; a character with a refused unit is dropped whole.
            std::u16string units = ToUtf16(piece), kept;
            // The position passed to the validator counts UTF-16 units, like the units it is
            // given. It stays the same for both halves of a surrogate pair.
            int index = static_cast<int>(ToUtf16(_text).size());
            for (char16_t u : units) {
                char16_t c = onValidateInput(_text, index, u);
                // A zero refuses the unit; any other result takes its place, so the validator can
                // also rewrite input, for example to capitals.
                if (c == u'\0') break;
                kept += c;
            }
            // Goes on with the next character, unlike the limit above, which ends the loop.
            if (kept.size() != units.size()) continue;
            piece = ToUtf8(kept);
        }
        SetText(_text + piece, true);
    }
}

// Takes a finished text as a whole, without the focus, read-only and validator checks of Type; the
// character limit still applies. onEndEdit is raised even if the text didn't change, and after any
// change event.
void InputField::EndEdit(const std::string& typed) {
    auto keep = shared_from_this();
    SetText(typed, true);
    _focused = false;
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    // Editing ends first, so onEndEdit listeners run before the widget takes on its unselected
    // look.
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

// ---- [SECTION] Dropdown --------------------------------------------------------------------------------

void Dropdown::Set(int v, bool notify) {
    // Kept at 0 for an empty list, since clamp needs an upper bound that isn't below the lower
    // one.
    int hi = std::max(0, static_cast<int>(options.size()) - 1);
    v = std::clamp(v, 0, hi);
    // A silent set of the same value still refreshes the caption, which helps when the options
    // themselves were edited.
    if (_value == v && notify) return;
    _value = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(_value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    // The value may point at an option that exists only now: after ClearOptions it is 0, so the
    // first option added appears in the caption. No event is raised.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Stays empty when the value points at no option, which blanks the caption and switches its
    // image off.
    OptionData shown;
    if (_value >= 0 && static_cast<size_t>(_value) < options.size()) shown = options[static_cast<size_t>(_value)];
    if (auto* caption = captionText.Get()) caption->text = shown.text;
    if (auto* image = captionImage.Get()) {
        image->set_sprite(shown.image);
        image->set_enabled(static_cast<bool>(shown.image));
    }
}

// Builds the list from the options as they are now; later changes to them don't reach an open
// list. Does nothing if the widget is inactive, disabled or already expanded.
void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || IsExpanded()) return;
    auto* own = RectTransform::Of(gameObject());
    float itemHeight = own->rect().height > 0 ? own->rect().height : 20.0f;
    auto* list = GameObject::Create("Dropdown List", gameObject());
    list->set_layer(gameObject()->layer());
    auto* listRect = RectTransform::Of(list);
    // Anchored to the bottom edge with the pivot at its own top, the list hangs below the dropdown
    // at the same width. Three options of height 20 make it 60 tall, with items at 0, -20 and -40.
    listRect->set_anchorMin({0, 0});
    listRect->set_anchorMax({1, 0});
    listRect->set_pivot({0.5f, 1});
    listRect->set_sizeDelta({0, itemHeight * static_cast<float>(options.size())});
    listRect->set_anchoredPosition({0, 0});
    auto* canvas = list->AddComponent<Canvas>();
    // Gives the list a sorting order of its own, so that it doesn't depend on its place in the
    // hierarchy.
    canvas->overrideSorting = true;
    canvas->sortingOrder = 30000;
    list->AddComponent<GraphicRaycaster>();
    list->AddComponent<Image>();
    for (size_t i = 0; i < options.size(); ++i) {
        auto* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text, list);
        item->set_layer(list->layer());
        auto* r = RectTransform::Of(item);
        r->set_anchorMin({0, 1});
        r->set_anchorMax({1, 1});
        r->set_pivot({0.5f, 1});
        r->set_sizeDelta({0, itemHeight});
        r->set_anchoredPosition({0, -itemHeight * static_cast<float>(i)});
        auto* image = item->AddComponent<Image>();
        image->set_sprite(options[i].image);
        auto* handler = item->AddComponent<DropdownItem>();
        handler->index = static_cast<int>(i);
        handler->owner = Ref<Dropdown>(this);
        auto* label = GameObject::Create("Item Label", item)->AddComponent<Text>();
        label->text = options[i].text;
        // The click should land on the item, which has the handler, and not on the label covering
        // it.
        label->raycastTarget = false;
    }
    _list = Ref<GameObject>(list);
}

// Does nothing when no list is open, so OnDisable can call it freely.
void Dropdown::Hide() {
    if (auto* list = _list.Get()) Object::Destroy(list);
    _list.Reset();
}

// The list closes even if the chosen index is the one already set.
void Dropdown::Choose(int index) {
    set_value(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // Closing is open to a disabled dropdown as well; the checks for use sit in Show.
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void DropdownItem::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // The dropdown may be gone by the time of the click, in which case the item does nothing.
    if (auto* d = owner.Get()) d->Choose(index);
}

// ---- [SECTION] ScrollRect -------------------------------------------------------------------------------

RectTransform* ScrollRect::viewRect() {
    if (auto* v = viewport.Get()) return v;
    return RectTransform::Of(gameObject());
}

void ScrollRect::OnEnable() {
    RectTransform::Of(gameObject());
    UpdateBounds();
}

void ScrollRect::OnDisable() {
    // A drag or coasting left over would otherwise go on when the widget is enabled again.
    _dragging = false;
    _velocity = {};
}

// Takes the content's corners through world space into the view's local space. The result is the
// box around all four, so it also holds for scaled or rotated content.
Bounds ScrollRect::ContentBounds() {
    auto* c = content.Get();
    if (!c) return Bounds();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    auto* view = viewRect();
    Bounds b(view->transform().InverseTransformPoint(corners[0]), Vector3::zero());
    for (int i = 1; i < 4; ++i) b.Encapsulate(view->transform().InverseTransformPoint(corners[i]));
    return b;
}

// Must run after a move or resize and before the bounds are used, as they are cached copies.
void ScrollRect::UpdateBounds() {
    auto* view = viewRect();
    Rect r = view->rect();
    _viewBounds = Bounds(Vector3(r.center()), Vector3(r.size()));
    auto* c = content.Get();
    if (!c) {
        _contentBounds = Bounds();
        return;
    }
    _contentBounds = ContentBounds();
    // Content smaller than the view counts as the view's size, placed by its pivot.
    Vector3 size = _contentBounds.size(), center = _contentBounds.center;
    Vector2 pivot = c->pivot();
    Vector3 excess = _viewBounds.size() - size;
    if (excess.x > 0) {
        // In a view from -50 to 50, content 60 tall with pivot 1 that sits at the top has its
        // centre at 20. The excess of 40 shifts that by 20 to 0, so the box matches the view and
        // no edge counts as crossed.
        center.x -= excess.x * (pivot.x - 0.5f);
        size.x = _viewBounds.size().x;
    }
    if (excess.y > 0) {
        center.y -= excess.y * (pivot.y - 0.5f);
        size.y = _viewBounds.size().y;
    }
    _contentBounds = Bounds(center, size);
}

// Tells how far content moved by `delta` must go back so that no gap shows at an edge. With the
// view from 0 to 100 and content from 0 to 300, a delta of 20 leaves a gap of 20 on the left and
// gives -20. Relies on UpdateBounds having made the content at least as large as the view.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = Vector2(_contentBounds.min()) + delta, mx = Vector2(_contentBounds.max()) + delta;
    Vector2 vmn(_viewBounds.min()), vmx(_viewBounds.max());
    if (horizontal) {
        if (mn.x > vmn.x) offset.x = vmn.x - mn.x;
        else if (mx.x < vmx.x) offset.x = vmx.x - mx.x;
    }
    if (vertical) {
        if (mx.y < vmx.y) offset.y = vmx.y - mx.y;
        else if (mn.y > vmn.y) offset.y = vmn.y - mn.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    auto* c = content.Get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    // A locked axis keeps its present position, whatever the caller worked out for it.
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position.x != now.x || position.y != now.y) {
        c->set_anchoredPosition(position);
        UpdateBounds();
    }
}

namespace {
// How far an elastic edge gives for a pull of `over` over a view of `viewSize`.
float RubberDelta(float over, float viewSize) {
    // Without a size there is nothing to stretch over, and the division below would fail.
    if (!(viewSize > 0)) return 0;
    // The give grows ever more slowly and stays below viewSize. A pull of 100 over a view of 100
    // gives 1 - 1 / 1.55, about 0.355, and so moves 35.5.
    return (1 - (1 / ((std::fabs(over) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(over);
}
}  // namespace

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // A press catches coasting content at once, even if no drag follows.
    _velocity = {};
}

// Records where pointer and content were. OnDrag works from these two points and not from the last
// event, so small errors don't add up.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActive() || !content) return;
    UpdateBounds();
    _pointerStartLocalCursor = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(),
                                                             _pointerStartLocalCursor);
    _contentStartPosition = content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // The velocity is kept, and LateUpdate lets the content coast with it.
    _dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || e.button != InputButton::Left || !IsActive() || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 position = _contentStartPosition + (local - _pointerStartLocalCursor);
    // The bounds belong to the present position, so the planned move is passed as the difference
    // from it.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    // The content now sits exactly at the edge. The offset points back inside, so subtracting its
    // rubber part lets the content out again: 100 too far in a view of 100 ends 35.5 past the
    // edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1;  // the wheel away from the user moves the content down
    // With one free axis the stronger wheel direction drives it, so a sideways wheel also scrolls
    // a vertical list: (3, 1) becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may go past the edge here; LateUpdate brings it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Runs the motion that no event drives, then works out the drag's speed and reports changes.
// Unscaled time keeps it going while game time is slowed or stopped.
void ScrollRect::LateUpdate() {
    auto* c = content.Get();
    if (!c) return;
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!_dragging && (offset != Vector2::zero() || _velocity != Vector2::zero())) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = _velocity[axis];
                // SmoothDamp takes the speed and writes it back, so the spring carries on smoothly
                // from the last frame and from the speed of the drag. Speeds under 1 become 0, or
                // it would creep on.
                position[axis] = Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                                   speed, elasticity, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                _velocity[axis] = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate.
                // At 0.25, two frames of half a second each keep half, which again makes 0.25.
                _velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(_velocity[axis]) < 1) _velocity[axis] = 0;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // The drag's speed; a frame of no time keeps the last one.
    if (_dragging && inertia && dt > 0) {
        Vector2 fresh = (c->anchoredPosition() - _prevPosition) / dt;
        // Blends in part of the new speed, 20 percent for a frame of 0.02 seconds, so one jerky
        // frame doesn't decide how the content coasts.
        _velocity = Vector2::Lerp(_velocity, fresh, dt * 10);
    }
    Vector2 now = c->anchoredPosition();
    // A resize of view or content counts as well as a move. The first pass only records the
    // values, so no event is raised at start-up.
    bool moved = !_hasPrev || now.x != _prevPosition.x || now.y != _prevPosition.y ||
                 !(_viewBounds.center == _prevViewBounds.center && _viewBounds.extents == _prevViewBounds.extents) ||
                 !(_contentBounds.center == _prevContentBounds.center && _contentBounds.extents == _prevContentBounds.extents);
    if (moved) {
        // Stored before the event, so if a listener moves the content, the next frame notices and
        // reports it.
        _prevPosition = now;
        _prevViewBounds = _viewBounds;
        _prevContentBounds = _contentBounds;
        bool first = !_hasPrev;
        _hasPrev = true;
        if (!first) onValueChanged.Invoke(normalizedPosition());
    }
}

// 0 shows the content's low end, left or bottom, and 1 its high end. With the view from 0 to 100
// and content from -50 to 250, 50 of the 200 hidden units lie below, which gives 0.25. Without
// content it returns the value last set.
float ScrollRect::NormalizedPosition(int axis) {
    if (!content) return _looseNormalized[axis];
    UpdateBounds();
    float contentSize = _contentBounds.size()[axis], viewSize = _viewBounds.size()[axis];
    float contentMin = _contentBounds.min()[axis], viewMin = _viewBounds.min()[axis];
    // Nothing is hidden, so the division is skipped and the answer is just one end or the other.
    if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize)) return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

// The reverse of NormalizedPosition. In its example, 0.5 wants the content's low end at -100; it
// is at -50, so the content moves by -50. The value isn't clamped, and locked axes are moved too.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    auto* c = content.Get();
    if (!c) {
        _looseNormalized[axis] = value;
        return;
    }
    UpdateBounds();
    float hidden = _contentBounds.size()[axis] - _viewBounds.size()[axis];
    float contentMinPosition = _viewBounds.min()[axis] - value * hidden;
    Vector3 local = c->transform().localPosition();
    float next = local[axis] + contentMinPosition - _contentBounds.min()[axis];
    // Differences too small to see are left alone, so setting the same value again doesn't stop a
    // motion. A real jump clears the velocity, or the content would coast on from the new place.
    if (std::fabs(local[axis] - next) > 0.01f) {
        local[axis] = next;
        c->transform().set_localPosition(local);
        _velocity[axis] = 0;
        UpdateBounds();
    }
}

Vector2 ScrollRect::normalizedPosition() { return {NormalizedPosition(0), NormalizedPosition(1)}; }
// Raises no event itself; LateUpdate sees the move and reports it.
void ScrollRect::set_normalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() { return NormalizedPosition(0); }
void ScrollRect::set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedPosition(1); }
void ScrollRect::set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

}  // namespace engine::ui
