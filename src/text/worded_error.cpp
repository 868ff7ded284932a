/*
 * Keeps a sentence as a key, an English pattern and values, so that a failure can be put into
 * words late, in the language the lookup gives, while what() is fixed in English at construction.
 */
#include "text/worded_error.h"

#include "text/placeholder_text.h"

namespace sorvane::text {

std::string Words::in_english() const {
    return fill_placeholders(english, values);
}

std::string Words::in(const WordsOf& words_of) const {
    return fill_placeholders(words_of(key), values);
}

// `words` is copied, not moved: in_english() reads it in the same call, and the order of
// evaluating arguments is unspecified.
WordedError::WordedError(Words words) : WordedError(words, words.in_english()) {}

WordedError::WordedError(std::string_view key, std::string_view english,
                         std::vector<std::string> values)
    : WordedError(Words{key, english, std::move(values)}) {}

WordedError::WordedError(Words words, const std::string& english)
    : std::runtime_error(english), words_(std::move(words)) {}

std::string WordedError::in_words(const WordsOf& words_of) const {
    return words_.in(words_of);
}

std::string failure_in_words(const std::exception& failure, const WordsOf& words_of) {
    // A derived error that overrides in_words answers with its own version.
    if (const auto* worded = dynamic_cast<const WordedError*>(&failure)) {
        return worded->in_words(words_of);
    }
    return failure.what();
}

std::string failure_in_words(const std::exception_ptr& failure, const WordsOf& words_of) {
    if (!failure) {
        return {};
    }
    try {
        // An exception_ptr cannot be looked into directly; rethrowing gives the handlers the
        // failure itself.
        std::rethrow_exception(failure);
    } catch (const std::exception& reason) {
        return failure_in_words(reason, words_of);
    } catch (...) {
        return {};
    }
}

}  // namespace sorvane::text
