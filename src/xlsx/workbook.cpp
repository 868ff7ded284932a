/*
 * Opens a package and turns it into an immutable Workbook in a single pass. Both entry points hand
 * an archive opener to load_guarded, which runs a one-use WorkbookLoader and turns standard
 * exceptions into XlsxError. The loader follows relationships to the parts and reads shared
 * strings and styles before the sheets, because cells are read against them. One budget_ serves
 * the strings and the sheets alike, so its limits hold for the workbook as a whole. names_ and
 * sheets_ grow in step, and sheet() relies on their matching indexes.
 */
#include "xlsx/workbook.h"

#include <new>
#include <unordered_map>
#include <utility>

#include "xlsx/relationships.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_parser.h"
#include "xlsx/styles.h"
#include "xlsx/xml_part.h"
#include "xlsx/xml_text.h"
#include "xlsx/zip_archive.h"

namespace sorvane::xlsx {

namespace {

// Decodes in one pass, so "a%20b" gives "a b" and "%2541" gives "%41", which is not decoded again.
// A percent sign without two hex digits after it is copied as it stands.
std::string percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The first internal relationship of the type wins. The result points into the vector, which must
// outlive its use.
const Relationship* find_type(const std::vector<Relationship>& relationships,
                              std::string_view type) {
    for (const auto& relationship : relationships) {
        if (relationship.type == type && !relationship.external)
            return &relationship;
    }
    return nullptr;
}

// A type that is neither of the two still has its part parsed by read_sheet, only under the kind
// other.
SheetKind kind_of(std::string_view type) {
    if (type == "worksheet")
        return SheetKind::worksheet;
    if (type == "chartsheet")
        return SheetKind::chartsheet;
    return SheetKind::other;
}

}  // namespace

// Reads the parts of one package into a Workbook, in the order the package links them:
// package relationships, workbook, its relationships, shared strings, styles, sheets.
class WorkbookLoader {
  public:
    WorkbookLoader(ZipArchive archive, const ReaderLimits& limits)
        : archive_(std::move(archive)), budget_(limits.cells, limits.text_bytes) {}

    std::shared_ptr<Workbook> load() {
        const std::string workbook_part = find_workbook_part();
        // Declared before the document and kept until load() ends, since the XML is parsed in
        // place and its nodes are read up to the last sheet.
        std::string workbook_bytes = archive_.read(workbook_part);
        pugi::xml_document document;
        parse_xml_part(document, workbook_bytes, workbook_part);
        const pugi::xml_node root = document.document_element();

        auto workbook = std::make_shared<Workbook>();
        const bool date1904 = is_true(attribute_named(child_named(root, "workbookPr"), "date1904"));

        const auto relationships = read_relationships(archive_, workbook_part);
        const SharedStrings strings = read_shared_strings(relationships);
        const CellStyles styles = read_styles(relationships);
        const SheetContext context{strings, styles, date1904, &budget_};

        const pugi::xml_node sheets = child_named(root, "sheets");
        // Checked before the first sheet part is opened, so an overlong list costs only the
        // counting.
        check_sheet_count(sheets);
        // Keys and pointers refer into relationships, which stays unchanged while the sheets are
        // read. Of two relationships with one id, emplace keeps the first.
        std::unordered_map<std::string_view, const Relationship*> by_id;
        for (const auto& relationship : relationships) {
            by_id.emplace(relationship.id, &relationship);
        }
        for_each_named(sheets, "sheet", [&](pugi::xml_node node) {
            const auto found = by_id.find(relationship_id(node));
            // A sheet entry without a part (an old macro sheet, kept very hidden) holds
            // nothing to read: it is left out, as spreadsheet programs leave it out.
            if (found == by_id.end() || found->second->external)
                return;
            const std::string name(attribute_named(node, "name"));
            // Name and sheet are added together and skipped together, so index i means the same
            // sheet in both vectors. If read_sheet throws, the half-filled workbook is dropped
            // whole.
            workbook->names_.push_back(name);
            workbook->sheets_.push_back(read_sheet(name, *found->second, context));
        });
        return workbook;
    }

  private:
    static void check_sheet_count(pugi::xml_node sheets) {
        std::size_t count = 0;
        for_each_named(sheets, "sheet", [&count](pugi::xml_node) { ++count; });
        // Exactly max_sheets entries pass. Entries that load() later leaves out count as well.
        if (count > max_sheets) {
            throw XlsxError(Reason::too_many_sheets,
                            {std::to_string(count), std::to_string(max_sheets)});
        }
    }

    // A part read for a second sheet would be stored twice over, at no gain: no
    // spreadsheet program writes such a workbook.
    void claim_part(const std::string& part, const std::string& sheet_name) {
        // emplace leaves an existing entry alone, so on a clash it->second is still the sheet that
        // claimed the part first, and the error can name both.
        const auto [it, first] = sheet_of_part_.emplace(part, sheet_name);
        if (!first) {
            throw XlsxError(Reason::shared_part, {it->second, sheet_name, part});
        }
    }

    std::string find_workbook_part() {
        const auto relationships = read_relationships(archive_, "");
        if (const Relationship* office = find_type(relationships, "officeDocument")) {
            return existing_part(office->target);
        }
        throw XlsxError(Reason::no_workbook_part, {});
    }

    // The part name as stored: targets may be percent-encoded URIs.
    std::string existing_part(const std::string& target) {
        // The name is tried as written first, so a stored name that itself contains a percent
        // sequence is found before decoding could change it.
        if (archive_.contains(target))
            return target;
        const std::string decoded = percent_decoded(target);
        if (archive_.contains(decoded))
            return decoded;
        throw XlsxError(Reason::no_part, {target});
    }

    SharedStrings read_shared_strings(const std::vector<Relationship>& relationships) {
        const Relationship* part = find_type(relationships, "sharedStrings");
        if (part == nullptr)
            return {};
        const std::string name = existing_part(part->target);
        ZipArchive::PartStream stream = archive_.open_part(name);
        // The lambda holds the stream by reference, so the stream has to stay in scope until the
        // read returns.
        return SharedStrings::read(
            [&stream](char* into, std::size_t capacity) { return stream.read(into, capacity); },
            name, &budget_);
    }

    CellStyles read_styles(const std::vector<Relationship>& relationships) {
        const Relationship* part = find_type(relationships, "styles");
        // Without a styles part the class list is empty, and format_class() then answers plain for
        // every style index.
        if (part == nullptr)
            return {};
        const std::string name = existing_part(part->target);
        std::string bytes = archive_.read(name);
        return read_cell_styles(bytes, name);
    }

    Worksheet read_sheet(const std::string& name, const Relationship& relationship,
                         const SheetContext& context) {
        const SheetKind kind = kind_of(relationship.type);
        // A chart sheet keeps its place in the workbook as a sheet without cells; its part is
        // neither looked up nor claimed.
        if (kind == SheetKind::chartsheet) {
            return WorksheetBuilder(kind).build();
        }
        const std::string part = existing_part(relationship.target);
        // Claimed under the folded name, so two spellings that fold alike count as one part.
        claim_part(folded_part_name(part), name);
        ZipArchive::PartStream stream = archive_.open_part(part);
        return parse_worksheet(
            [&stream](char* into, std::size_t capacity) { return stream.read(into, capacity); },
            stream.size_hint(), part, name, context, kind);
    }

    ZipArchive archive_;
    StorageBudget budget_;
    std::unordered_map<std::string, std::string> sheet_of_part_;  // folded part -> sheet
};

namespace {

// The opener is called inside the try, so a failure to open the archive is translated like one
// while reading. The order of the handlers matters: bad_alloc is a std::exception and would
// otherwise end up as Reason::other, and an XlsxError must pass through with its own reason.
std::shared_ptr<const Workbook> load_guarded(const auto& open_archive, const ReaderLimits& limits) {
    try {
        return WorkbookLoader(open_archive(), limits).load();
    } catch (const XlsxError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw XlsxError(Reason::too_large_for_memory, {});
    } catch (const std::exception& failure) {
        throw XlsxError(Reason::other, {failure.what()});
    }
}

}  // namespace

std::shared_ptr<const Workbook> Workbook::open(const std::string& path,
                                               const ReaderLimits& limits) {
    return load_guarded([&] { return ZipArchive::open_file(path, limits.inflate); }, limits);
}

// The bytes are needed only until this returns: the loader and its archive are gone by then, and
// the workbook owns its names and texts.
std::shared_ptr<const Workbook> Workbook::open_memory(std::string_view bytes,
                                                      const ReaderLimits& limits) {
    return load_guarded([&] { return ZipArchive::open_memory(bytes, limits.inflate); }, limits);
}

std::shared_ptr<const Worksheet> Workbook::sheet(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            // The aliasing constructor points at the sheet but counts as an owner of the workbook.
            // The address stays good because sheets_ no longer changes after loading.
            // shared_from_this() needs a workbook already held by a shared_ptr, as load() creates
            // it.
            return std::shared_ptr<const Worksheet>(shared_from_this(), &sheets_[i]);
        }
    }
    return nullptr;
}

}  // namespace sorvane::xlsx
