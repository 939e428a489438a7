#pragma once
// JSON records: plain classes of public fields that cross a boundary as one
// compact JSON object. A record lists its fields once, in declaration order:
//
//     struct P_Example {
//         int32_t code = 0;
//         std::string msg;
//         template <class V> void VisitFields(V&& v) { v("code", code); v("msg", msg); }
//     };
//
// ToJson writes every field under its name, in that order. FromJson reads an
// object; a key that is absent leaves the field at its default, a key of the
// wrong kind or a text that is not a JSON object throws FormatException.
#include <cstdint>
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

namespace detail {
struct Writer {
    Value& out;
    template <class T>
    void operator()(const char* name, const T& field) { out[name] = field; }
};
struct Reader {
    const Value& in;
    template <class T>
    void operator()(const char* name, T& field) {
        auto it = in.find(name);
        if (it == in.end()) return;
        try {
            field = it->template get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw FormatException(std::string("JSON field '") + name + "': " + e.what());
        }
    }
};
}  // namespace detail

template <class R>
Value ToValue(R record) {
    Value out = Value::object();
    record.VisitFields(detail::Writer{out});
    return out;
}

template <class R>
std::string ToJson(const R& record) { return Dump(ToValue(record)); }

template <class R>
R FromValue(const Value& value) {
    if (!value.is_object()) throw FormatException("JSON record expected an object, got " + std::string(value.type_name()));
    R record{};
    record.VisitFields(detail::Reader{value});
    return record;
}

template <class R>
R FromJson(std::string_view text) { return FromValue<R>(Parse(text)); }

}  // namespace engine::Json
