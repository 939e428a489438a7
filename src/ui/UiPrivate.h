#pragma once
// Internals shared by the .cpp files of src/ui.
#include <string>
#include <vector>

namespace bx::uidetail {

// The first `maxUnits` UTF-16 units of `text`, never splitting a character.
std::string CutUtf16(const std::string& text, size_t maxUnits);

}  // namespace bx::uidetail

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx::uidetail {
// A child object `name` of `parent` with a text graphic (templates).
engine::ui::Text* AddText(engine::GameObject* parent, const char* name, int fontSize, engine::Vector2 size);
// A child button with an image and a caption; the caption is returned in `caption`.
engine::ui::Button* AddButton(engine::GameObject* parent, const char* name, const char* text, engine::ui::Text** caption);
}  // namespace bx::uidetail
