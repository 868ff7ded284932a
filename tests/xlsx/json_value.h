#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A minimal JSON reader for the expected files of the workbook corpus.
namespace sorvane::xlsx::testing {

struct JsonValue {
    enum class Type { null, boolean, number, string, array, object } type = Type::null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    // The member of that name, or a null value when absent.
    const JsonValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return object.count(key) != 0; }
};

// Parses a JSON document; throws std::runtime_error when it is malformed.
JsonValue parse_json(std::string_view text);

}  // namespace sorvane::xlsx::testing
