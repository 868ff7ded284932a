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

// A failure the program can tell in its own language: a key of the interface texts and
// the values for its "{}". what() gives the English words, as the headless player and the
// standard error say them.
class WordedError : public std::runtime_error {
  public:
    WordedError(std::string_view key, std::string_view english, std::vector<std::string> values);

    std::string_view key() const { return key_; }
    const std::vector<std::string>& values() const { return values_; }
    // The failure in the words `words_of` gives.
    virtual std::string in_words(const WordsOf& words_of) const;

  protected:
    WordedError(std::string_view key, std::vector<std::string> values, const std::string& english);

  private:
    std::string_view key_;
    std::vector<std::string> values_;
};

// Why `failure` happened, in the words `words_of` gives when it is a WordedError, else in
// its own.
std::string failure_in_words(const std::exception& failure, const WordsOf& words_of);
// The same for a failure kept to be told later; empty for no failure or one that is no
// std::exception.
std::string failure_in_words(const std::exception_ptr& failure, const WordsOf& words_of);

}  // namespace sorvane::text
