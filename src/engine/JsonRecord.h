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
// Fields are texts, integers, booleans, real numbers or enumerations (as
// their number).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Exceptions.h"

namespace engine::Json {

class RecordWriter {
public:
    RecordWriter();
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void operator()(const char* name, const std::string& field);
    void operator()(const char* name, int32_t field);
    void operator()(const char* name, int64_t field);
    void operator()(const char* name, bool field);
    void operator()(const char* name, double field);
    template <class E>
        requires std::is_enum_v<E>
    void operator()(const char* name, E field) {
        (*this)(name, static_cast<std::underlying_type_t<E>>(field));
    }
    // The compact text of the object written so far.
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

class RecordReader {
public:
    // Throws FormatException when the text is not JSON or not an object.
    explicit RecordReader(std::string_view text);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    void operator()(const char* name, std::string& field);
    void operator()(const char* name, int32_t& field);
    void operator()(const char* name, int64_t& field);
    void operator()(const char* name, bool& field);
    void operator()(const char* name, double& field);
    template <class E>
        requires std::is_enum_v<E>
    void operator()(const char* name, E& field) {
        auto number = static_cast<std::underlying_type_t<E>>(field);
        (*this)(name, number);
        field = static_cast<E>(number);
    }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

template <class R>
std::string ToJson(R record) {
    RecordWriter writer;
    record.VisitFields(writer);
    return writer.Text();
}

template <class R>
R FromJson(std::string_view text) {
    RecordReader reader(text);
    R record{};
    record.VisitFields(reader);
    return record;
}

}  // namespace engine::Json
