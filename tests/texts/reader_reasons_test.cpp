#include <gtest/gtest.h>

#include "texts/interface_texts.h"
#include "xlsx/xlsx_error.h"

namespace sorvane::texts {
namespace {

std::size_t placeholders(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("{}"); at != std::string_view::npos;
         at = text.find("{}", at + 2)) {
        ++count;
    }
    return count;
}

// The reader says why in English; the interface says the same in both languages, with the
// same values to fill.
TEST(ReaderReasons, EveryReasonHasItsWordsInBothLanguages) {
    for (const xlsx::ReasonText& reason : xlsx::reason_texts()) {
        EXPECT_EQ(text_for("en", reason.key), reason.english) << reason.key;
        const std::string_view japanese = text_for("jp", reason.key);
        EXPECT_NE(japanese, reason.key);
        EXPECT_EQ(placeholders(japanese), placeholders(reason.english)) << reason.key;
    }
}

TEST(ReaderReasons, AReasonInASheetIsSaidWithTheSheetInEitherLanguage) {
    const xlsx::XlsxError error(xlsx::Reason::bad_number, {"C3", "1.2.3"}, "Ode");
    const auto in = lookup_in;
    EXPECT_EQ(error.in_words(in("en")), error.what());
    EXPECT_EQ(error.in_words(in("jp")), "シート 'Ode': セル C3 の数値 '1.2.3' が正しくありません");
}

}  // namespace
}  // namespace sorvane::texts
