#pragma once
// The JSON value of the library the engine reads and writes JSON with, for
// the sources that walk a document themselves (configuration files, the
// translation arguments, the devserver's replies). Included from sources
// only: headers pass texts or records (engine/JsonRecord.h), never values.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Exceptions.h"

namespace engine::Json {

using Value = nlohmann::ordered_json;

// Parses outside input. Malformed text, or nesting deeper than 128 levels,
// throws FormatException with the reader's message.
Value Parse(std::string_view text);
// Compact text; invalid UTF-8 in texts is replaced, never thrown.
std::string Dump(const Value& value);
// The text form of a value as the framework shows it: a string gives its
// text, an integer its decimal text, a real number its shortest text, a
// boolean "True"/"False", null the empty text, arrays and objects their JSON.
std::string TextForm(const Value& value);

}  // namespace engine::Json

namespace engine {
// A template field's value, as ComponentRegistry passes it.
struct FieldValue {
    Json::Value json;
};
}  // namespace engine
