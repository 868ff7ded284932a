/*
 * Keeps the workbooks read so far in a list keyed by base name and tells listeners when it
 * changes. Opening goes through load(), which adds an entry or overwrites the one of that name;
 * reloading goes through reread_file() and replace(), which swaps only the workbook. The reading
 * comes before any change to the list, so an exception from the reader leaves the old entry as it
 * was.
 */
#include "workbooks/loaded_files.h"

#include <algorithm>
#include <iostream>

#include "text/worded_error.h"

namespace sorvane::workbooks {

std::string utf8_path(const std::filesystem::path& path) {
    // u8string() gives char8_t text, which std::string does not take as it is, so the bytes are
    // copied over.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path path_from_utf8(const std::string& utf8) {
    // The char8_t string marks the bytes as UTF-8; a plain std::string would be read in the
    // platform's native encoding, which on Windows need not be UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string base_name(const std::string& path) {
    return utf8_path(path_from_utf8(path).filename());
}

std::string load_failure_line(const std::string& name, const std::exception& failure,
                              const LoadedFiles::TextLookup& t) {
    return "Error: " + name + ": " + text::failure_in_words(failure, t);
}

std::string load_failure_line(const std::string& name, const std::exception_ptr& failure,
                              const LoadedFiles::TextLookup& t) {
    return "Error: " + name + ": " + text::failure_in_words(failure, t);
}

LoadedFiles::LoadedFiles(LogSink log, TextLookup t) : log_(std::move(log)), t_(std::move(t)) {}

void LoadedFiles::open_file(const std::filesystem::path& path) {
    try {
        load(utf8_path(path));
    } catch (const std::exception& failure) {
        // Standard error alone would leave a desktop user without a word: the log says it too.
        std::cerr << failure.what() << '\n';
        log_(load_failure_line(base_name(utf8_path(path)), failure, t_));
    }
}

std::string LoadedFiles::load(const std::string& path) {
    auto wb = xlsx::Workbook::open(path);
    std::string name = base_name(path);
    // Files of the same name in different folders share one entry: loading b/x.xlsx after a/x.xlsx
    // replaces both the workbook and the path.
    if (LoadedFile* entry = find_mutable(name)) {
        *entry = {std::move(wb), path};
    } else {
        entries_.emplace_back(name, LoadedFile{std::move(wb), path});
    }
    log_(t_("msg_file_ok") + name);
    notify();
    return name;
}

bool LoadedFiles::reload_file(std::string_view name) {
    try {
        if (!reread_file(name)) {
            return false;
        }
    } catch (const std::exception& failure) {
        log_(load_failure_line(std::string(name), failure, t_));
        return false;
    }
    // By now replace() has told the listeners; in load() the log line comes first.
    log_(t_("msg_file_ok") + std::string(name));
    return true;
}

std::shared_ptr<const xlsx::Workbook> read_if_present(const std::string& path) {
    std::error_code ignored;
    // With an error code exists() does not throw, and a path that cannot be checked counts as
    // absent.
    if (!std::filesystem::exists(path_from_utf8(path), ignored)) {
        return nullptr;
    }
    return xlsx::Workbook::open(path);
}

bool LoadedFiles::reread_file(std::string_view name) {
    const LoadedFile* entry = find(name);
    if (entry == nullptr) {
        return false;
    }
    const std::string path = entry->path;
    const auto wb = read_if_present(path);
    return wb && replace(name, path, wb);
}

bool LoadedFiles::replace(std::string_view name, const std::string& path,
                          std::shared_ptr<const xlsx::Workbook> wb) {
    LoadedFile* entry = find_mutable(name);
    // The path check drops a late result: if the name was loaded from another folder since the
    // reading began, the newer workbook stays.
    if (entry == nullptr || entry->path != path) {
        return false;
    }
    // A run holds its sheet, and through it the old workbook, until it is over.
    entry->wb = std::move(wb);
    notify();
    return true;
}

bool LoadedFiles::remove_file(std::string_view name) {
    const bool removed =
        std::erase_if(entries_, [name](const auto& entry) { return entry.first == name; }) > 0;
    if (removed) {
        notify();
    }
    return removed;
}

std::size_t LoadedFiles::on_change(std::function<void()> changed) {
    // Numbers are not used again, so a second stop_telling() with an old number finds nothing and
    // leaves newer listeners alone.
    listeners_.emplace_back(next_listener_, std::move(changed));
    return next_listener_++;
}

void LoadedFiles::stop_telling(std::size_t listener) {
    std::erase_if(listeners_, [listener](const auto& entry) { return entry.first == listener; });
}

void LoadedFiles::notify() const {
    // A copy: a listener may stop listening while it is told.
    const auto listeners = listeners_;
    // A listener removed during this round is still called if its turn was to come; one added has
    // to wait for the next notify().
    for (const auto& listener : listeners) {
        listener.second();
    }
}

const LoadedFile* LoadedFiles::find(std::string_view name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    return found == entries_.end() ? nullptr : &found->second;
}

LoadedFile* LoadedFiles::find_mutable(std::string_view name) {
    // Shares the search of find(); casting const away is allowed because this object is not const
    // here.
    return const_cast<LoadedFile*>(std::as_const(*this).find(name));
}

std::vector<std::filesystem::path> LoadedFiles::paths() const {
    std::vector<std::filesystem::path> paths;
    paths.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) {
        paths.push_back(path_from_utf8(entry.path));
    }
    return paths;
}

std::vector<std::string> LoadedFiles::names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) {
        names.push_back(entry.first);
    }
    return names;
}

}  // namespace sorvane::workbooks
