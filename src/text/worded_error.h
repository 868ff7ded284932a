#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::text {

// The words of a key of the interface texts in the language wanted, with "{}" to fill.
using WordsOf = std::function<std::string(std::string_view key)>;

// A sentence the program can say in either language: a key of the interface texts (a
// literal), its English words with "{}" for each value, and the values.
struct Words {
    std::string_view key;
    std::string_view english;
    std::vector<std::string> values;

    std::string in_english() const;
    // The sentence in the words `words_of` gives.
    std::string in(const WordsOf& words_of) const;

    bool operator==(const Words&) const = default;
};

// A failure the program can tell in its own language. what() gives the English words, as
// the headless tools and the standard error say them.
class WordedError : public std::runtime_error {
  public:
    explicit WordedError(Words words);
    WordedError(std::string_view key, std::string_view english, std::vector<std::string> values);

    std::string_view key() const { return words_.key; }
    const std::vector<std::string>& values() const { return words_.values; }
    // The failure in the words `words_of` gives.
    virtual std::string in_words(const WordsOf& words_of) const;

  protected:
    // A failure whose English is more than its words (a place before them).
    WordedError(Words words, const std::string& english);

  private:
    Words words_;
};

// Why `failure` happened, in the words `words_of` gives when it is a WordedError, else in
// its own.
std::string failure_in_words(const std::exception& failure, const WordsOf& words_of);
// The same for a failure kept to be told later; empty for no failure or one that is no
// std::exception.
std::string failure_in_words(const std::exception_ptr& failure, const WordsOf& words_of);

}  // namespace sorvane::text
