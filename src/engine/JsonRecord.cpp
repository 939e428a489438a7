#include "engine/JsonRecord.h"

#include "engine/Format.h"

namespace engine::Json {

namespace {
constexpr int kMaxDepth = 128;
}

Value Parse(std::string_view text) {
    try {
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
        case Value::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
        case Value::value_t::number_float: return ToText(value.get<double>());
        case Value::value_t::null:
        case Value::value_t::discarded: return "";
        default: return Dump(value);
    }
}

}  // namespace engine::Json
