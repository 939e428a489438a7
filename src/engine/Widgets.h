#pragma once
// Widgets: selectables and the controls built on them.
//
// Index: Selectable, Button, Slider, InputField, Dropdown, ScrollRect.
//
// A selectable reacts to the pointer (see EventSystem.h): inside, pressed,
// selected, and shows its state on its target graphic by a colour tint
// (applied at once; see Graphic::CrossFadeColor), a sprite swap on its image
// or an animator trigger. It is interactable or not; a selectable that is
// not, or not active, ignores the pointer.
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/UIEvent.h"

namespace engine::ui {

class Text;

// ---- [SECTION] Selectable ----------------------------------------------------------------

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
    enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    struct ColorBlock {
        Color normalColor = Color::white();
        Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
        Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
        Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
        Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
        float colorMultiplier = 1;
        float fadeDuration = 0.1f;
    };
    struct SpriteState {
        Ref<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    };
    struct AnimationTriggers {
        std::string normalTrigger = "Normal", highlightedTrigger = "Highlighted", pressedTrigger = "Pressed",
                    selectedTrigger = "Selected", disabledTrigger = "Disabled";
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    AnimationTriggers animationTriggers;
    NavigationMode navigation = NavigationMode::Automatic;
    // The graphic that shows the state; the object's own graphic when unset
    // at creation.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return _interactable; }
    void set_interactable(bool value);
    virtual bool IsInteractable() const { return _interactable; }
    // The target graphic as an image, null when it is not one.
    Image* image() const;
    Animator* animator() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return _pointerInside; }
    bool isPointerDown() const { return _pointerDown; }
    bool hasSelection() const { return _hasSelection; }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState();

private:
    bool _interactable = true;
    bool _pointerInside = false, _pointerDown = false, _hasSelection = false;
};

// ---- [SECTION] Button ---------------------------------------------------------------------

// A click target: a left click (press and release over it) invokes onClick
// while it is active and interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // The click: onClick while active and interactable.
    void Press();
    // A click without a pointer (tests and tools): the same as Press.
    void Click() { Press(); }
    void AddListener(Action listener) { onClick.AddListener(std::move(listener)); }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }
    size_t listenerCount() const { return static_cast<size_t>(onClick.listenerCount()); }
};

// ---- [SECTION] Slider ----------------------------------------------------------------------

// A value between minValue and maxValue, set by code or by pressing and
// dragging over its handle's (or fill's) container along its direction. The
// fill and the handle follow the value through their anchors.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    // The value, clamped into the range (and rounded with wholeNumbers).
    float value() const;
    // Sets it and tells onValueChanged when it changed.
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void set_normalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

protected:
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData, const Camera* camera);
    bool MayDrag(const PointerEventData& eventData) const;
    int axis() const;
    bool reverse() const;
    float _value = 0;
    Vector2 _offset;
};

// ---- [SECTION] InputField ---------------------------------------------------------------

// A text field. A left click focuses it; while focused the player's typing
// (Type) goes through onValidateInput and the character limit; leaving it
// (deselection, DeactivateInputField) ends the edit and tells onEndEdit.
class InputField : public Selectable, public IPointerClickHandler {
public:
    using Validator = Delegate<char16_t(const std::string& text, int charIndex, char16_t addedChar)>;

    bool isPassword = false;
    bool readOnly = false;
    // Characters at most (0: no limit).
    int characterLimit = 0;
    // The label that shows the text (asterisks for a password) and the
    // graphic shown while it is empty.
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    // Asked for each typed UTF-16 unit, with the text so far and the index
    // the unit goes to; the unit it returns is added, '\0' drops it.
    Validator onValidateInput;

    const std::string& text() const { return _text; }
    // Sets the text (cut to the limit) and tells onValueChanged when it changed.
    void set_text(const std::string& t) { SetText(t, true); }
    void SetTextWithoutNotify(const std::string& t) { SetText(t, false); }
    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // The player types `typed` into the focused field (nothing when it is
    // not focused or read-only).
    void Type(const std::string& typed);
    // The player types `typed` in place of the text and leaves the field:
    // the text is taken and onEndEdit runs.
    void EndEdit(const std::string& typed);
    void AddEndEditListener(Delegate<void(const std::string&)> listener) { onEndEdit.AddListener(std::move(listener)); }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

private:
    void SetText(const std::string& t, bool notify);
    void UpdateLabel();
    std::string _text;
    bool _focused = false;
};

// ---- [SECTION] Dropdown -----------------------------------------------------------------

// A choice among options. A left click opens the list: a child "Dropdown
// List" (its own canvas on top of its root's, with a raycaster) holding one
// item object per option ("Item <index>: <text>", a child text beside an
// image) stacked below the dropdown; a click on an item chooses it and
// closes the list, a second click on the dropdown closes it unchanged.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        Ref<Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    UIEvent<int> onValueChanged;

    int value() const { return _value; }
    // Sets the chosen index (clamped to the options), refreshes the caption
    // and tells onValueChanged when it changed.
    void set_value(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void ClearOptions();
    // The caption shows the chosen option.
    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(_list); }
    GameObject* list() const { return _list.Get(); }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnDisable() override;

private:
    friend class DropdownItem;
    void Set(int v, bool notify);
    void Choose(int index);
    int _value = 0;
    Ref<GameObject> _list;
};

// One option of an open dropdown list: a selectable, so presses land on it.
class DropdownItem : public Selectable, public IPointerClickHandler {
public:
    int index = 0;
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData& eventData) override;
};

// ---- [SECTION] ScrollRect ----------------------------------------------------------------

// A content rectangle dragged inside a viewport, horizontally and/or
// vertically, with inertia and elastic or clamped edges. Normalized
// positions run 0 to 1 from the left and from the bottom; a scroll view
// without content keeps the normalized position it is given.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    // The visible area; the scroll view's own rect when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the speed left after one second.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return _velocity; }
    void set_velocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = {}; }
    bool dragging() const { return _dragging; }

    Vector2 normalizedPosition();
    void set_normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float v);
    float verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float v);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* viewRect();
    void UpdateBounds();
    Bounds ContentBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedPosition(int axis);

    Bounds _viewBounds, _contentBounds;
    // The position of a scroll view without content: kept as given.
    Vector2 _looseNormalized{0, 1};
    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStartLocalCursor;
    Vector2 _contentStartPosition;
    Vector2 _prevPosition;
    bool _hasPrev = false;
    Bounds _prevContentBounds, _prevViewBounds;
};

}  // namespace engine::ui
