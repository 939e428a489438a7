/*
 * Turns records into JSON objects and back on top of nlohmann's ordered JSON value. A record's
 * VisitFields calls the writer or the reader for its fields: the writer sets keys in an object
 * that Text dumps, while the reader parses its text up front and copies values out by key. Library
 * exceptions raised while parsing or converting are rethrown as FormatException.
 */
#include "engine/JsonRecord.h"

#include "engine/Format.h"
#include "engine/JsonValue.h"

namespace engine::Json {

namespace {
constexpr int kMaxDepth = 128;

// Copies one value out by key and names that key in a failure. A null value counts as present, so
// it throws; a real number read into an integer field is truncated, 2.7 giving 2.
template <class T>
void ReadField(const Value& in, const char* name, T& field) {
    auto it = in.find(name);
    if (it == in.end()) return;
    try {
        field = it->template get<T>();
    } catch (const nlohmann::json::exception& e) {
        throw FormatException(std::string("JSON field '") + name + "': " + e.what());
    }
}
}  // namespace

Value Parse(std::string_view text) {
    try {
        // The callback runs during the parse, so nesting that is too deep stops it before the rest
        // of the text is read.
        return Value::parse(text.begin(), text.end(), [](int depth, Value::parse_event_t, Value&) {
            if (depth > kMaxDepth) throw FormatException("JSON nested deeper than 128 levels");
            return true;
        });
    } catch (const nlohmann::json::exception& e) {
        throw FormatException(e.what());
    }
}

std::string Dump(const Value& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string TextForm(const Value& value) {
    switch (value.type()) {
        case Value::value_t::string: return value.get_ref<const std::string&>();
        case Value::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case Value::value_t::number_integer: return std::to_string(value.get<int64_t>());
        // Unsigned values need their own case: 18446744073709551615 does not fit int64_t and would
        // come out as another number.
        case Value::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
        case Value::value_t::number_float: return ToText(value.get<double>());
        case Value::value_t::null:
        case Value::value_t::discarded: return "";
        default: return Dump(value);
    }
}

struct RecordWriter::Impl {
    // Starts as an object because a default Value is null, and a record without fields would then
    // dump as null instead of {}.
    Value out = Value::object();
};

RecordWriter::RecordWriter() : _impl(std::make_unique<Impl>()) {}
RecordWriter::~RecordWriter() = default;
void RecordWriter::operator()(const char* name, const std::string& field) { _impl->out[name] = field; }
void RecordWriter::operator()(const char* name, int32_t field) { _impl->out[name] = field; }
void RecordWriter::operator()(const char* name, int64_t field) { _impl->out[name] = field; }
void RecordWriter::operator()(const char* name, bool field) { _impl->out[name] = field; }
void RecordWriter::operator()(const char* name, double field) { _impl->out[name] = field; }
std::string RecordWriter::Text() const { return Dump(_impl->out); }

struct RecordReader::Impl {
    Value in;
};

RecordReader::RecordReader(std::string_view text) : _impl(std::make_unique<Impl>()) {
    _impl->in = Parse(text);
    if (!_impl->in.is_object())
        throw FormatException("JSON record expected an object, got " + std::string(_impl->in.type_name()));
}
RecordReader::~RecordReader() = default;
void RecordReader::operator()(const char* name, std::string& field) { ReadField(_impl->in, name, field); }
void RecordReader::operator()(const char* name, int32_t& field) { ReadField(_impl->in, name, field); }
void RecordReader::operator()(const char* name, int64_t& field) { ReadField(_impl->in, name, field); }
void RecordReader::operator()(const char* name, bool& field) { ReadField(_impl->in, name, field); }
void RecordReader::operator()(const char* name, double& field) { ReadField(_impl->in, name, field); }

}  // namespace engine::Json
