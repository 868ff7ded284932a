/*
 * Reads the shared-string table from a token stream into one long string plus a list of offsets.
 * The depths of the open si, r and t elements decide which text belongs to an entry, and the end
 * of an si stores it. Entries keep their document order, duplicates included, because cells refer
 * to them by position.
 */
#include "xlsx/shared_strings.h"

#include "xlsx/xml_text.h"

namespace sorvane::xlsx {

SharedStrings SharedStrings::read(const XmlSource& source, std::string_view part_name,
                                  StorageBudget* budget) {
    XmlStream stream(source, part_name);
    const XmlScanner& scanner = stream.scanner();
    SharedStrings table;
    table.offsets_.push_back(0);
    // Each entry ends where the next begins, so there is one offset more than entries: "ab", ""
    // and "c" give the text "abc" and the offsets 0, 2, 2, 3. The budget is charged before the
    // text is stored, by its size before decoding.
    const auto add = [&table, budget](std::string_view entry) {
        if (budget != nullptr) {
            budget->charge_cell();
            budget->charge_text(entry.size());
        }
        if (may_hold_character_escape(entry)) {
            table.text_ += decode_character_escapes(entry);
        } else {
            table.text_ += entry;
        }
        table.offsets_.push_back(table.text_.size());
    };
    // Each si of the table holds plain text (t) or runs (r/t); the phonetic runs (rPh/t)
    // are readings, not part of the text.
    std::size_t si_depth = 0, r_depth = 0, t_depth = 0;
    std::string entry;
    for (;;) {
        switch (stream.next()) {
            case XmlScanner::Token::start: {
                const std::string_view name = scanner.name();
                if (scanner.self_closing()) {
                    // A self-closing element is not counted in depth(), hence the + 1, and has no
                    // end token here. An empty si must still be added, or the later entries would
                    // move down by one index.
                    if (si_depth == 0 && scanner.depth() + 1 == 2 && name == "si")
                        add({});
                    break;
                }
                const std::size_t depth = scanner.depth();
                if (si_depth == 0) {
                    if (depth == 2 && name == "si") {
                        si_depth = depth;
                        entry.clear();
                    }
                } else if (depth == si_depth + 1 && name == "r") {
                    r_depth = depth;
                } else if (name == "t" &&
                           (depth == si_depth + 1 || (r_depth != 0 && depth == r_depth + 1))) {
                    // An rPh/t lies as deep as an r/t; r_depth, which is zero outside a run, tells
                    // them apart.
                    t_depth = depth;
                }
                break;
            }
            case XmlScanner::Token::text:
                if (t_depth != 0 && scanner.depth() == t_depth)
                    scanner.append_text(entry);
                break;
            case XmlScanner::Token::end: {
                // The closed element has already left depth(). The result is at least 1, so a
                // stored depth of 0, meaning not open, cannot match.
                const std::size_t depth = scanner.depth() + 1;
                if (depth == t_depth) {
                    t_depth = 0;
                } else if (depth == r_depth) {
                    r_depth = 0;
                } else if (depth == si_depth) {
                    si_depth = 0;
                    add(entry);
                }
                break;
            }
            case XmlScanner::Token::done:
            case XmlScanner::Token::need_more:  // never given by the stream
                return table;
        }
    }
}

}  // namespace sorvane::xlsx
