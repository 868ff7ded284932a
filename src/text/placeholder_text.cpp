/*
 * Fills the "{}" marks from left to right in one pass, with one template serving both the
 * initializer list and the vector overload.
 */
#include "text/placeholder_text.h"

namespace sorvane::text {

namespace {

template <typename Values>
std::string fill_in_order(std::string_view text, const Values& values) {
    std::string filled(text);
    std::size_t from = 0;
    for (const std::string_view value : values) {
        const std::size_t at = filled.find("{}", from);
        if (at == std::string::npos) {
            break;
        }
        filled.replace(at, 2, value);
        // Searching on from behind the inserted text leaves a "{}" within a value alone: "{} {}"
        // with "{}" and "b" gives "{} b".
        from = at + value.size();
    }
    return filled;
}

}  // namespace

std::string fill_placeholders(std::string_view text,
                              std::initializer_list<std::string_view> values) {
    return fill_in_order(text, values);
}

std::string fill_placeholders(std::string_view text, const std::vector<std::string>& values) {
    return fill_in_order(text, values);
}

}  // namespace sorvane::text
