#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xlsx/workbook.h"

// `loaded_files`: the workbooks the user has loaded, by base name, in the order in which
// the names were first added. UI thread only.
namespace sorvane::workbooks {

// One entry: the workbook as read, and the full path it was read from, in UTF-8.
struct LoadedFile {
    std::shared_ptr<const xlsx::Workbook> wb;
    std::string path;
};

class LoadedFiles {
  public:
    using LogSink = std::function<void(const std::string& line)>;
    using TextLookup = std::function<std::string(std::string_view key)>;

    // Reports through the program's `log`, in the texts of `t`.
    LoadedFiles(LogSink log, TextLookup t);

    // `open_file`: loads the file the user chose under its base name, logging the loaded
    // name. A file that cannot be read changes nothing and its reason goes to standard
    // error and, as "Error: ", to the log.
    void open_file(const std::filesystem::path& path);

    // Reads the workbook at `path` (UTF-8) and stores it under the path's base name: a new
    // name at the end, a known one in its place. Logs the loaded name and gives the base
    // name. Throws xlsx::XlsxError, with nothing changed, when the file cannot be read.
    std::string load(const std::string& path);

    // `reload_file`: reads the entry's file again and logs it as loaded. False, with
    // nothing logged, when there is no entry or its file is gone; false with "Error: " and
    // the reason logged, keeping the old workbook, when the reading fails.
    bool reload_file(std::string_view name);

    // Reads the entry's file again, logging nothing: true once the new workbook is in
    // place, false when there is no entry or its file is gone. Throws the reader's
    // exception, keeping the old workbook, when the reading fails.
    bool reread_file(std::string_view name);

    // Puts `wb`, read again from `path`, in place of the entry `name`, logging nothing:
    // false, with nothing changed, when there is no such entry or it is now read from
    // another path.
    bool replace(std::string_view name, const std::string& path,
                 std::shared_ptr<const xlsx::Workbook> wb);

    // `remove_file`: drops the entry; false when there is none. Logs nothing.
    bool remove_file(std::string_view name);

    // The entry of `name`, or null; valid until the registry next changes.
    const LoadedFile* find(std::string_view name) const;

    // The base names in registry order.
    std::vector<std::string> names() const;
    // The files the entries were read from: nothing the program writes may replace them.
    std::vector<std::filesystem::path> paths() const;

    // `changed` is called after every load, reload and removal (one at a time, UI thread),
    // until `stop_telling` is given the number this returns.
    std::size_t on_change(std::function<void()> changed);
    void stop_telling(std::size_t listener);

  private:
    LoadedFile* find_mutable(std::string_view name);
    void notify() const;

    LogSink log_;
    TextLookup t_;
    std::vector<std::pair<std::size_t, std::function<void()>>> listeners_;
    std::size_t next_listener_ = 0;
    std::vector<std::pair<std::string, LoadedFile>> entries_;
};

// Reads the workbook at `path` (UTF-8) again: null when the file is gone. Throws the
// reader's exception when it cannot be read. Touches no registry: any thread.
std::shared_ptr<const xlsx::Workbook> read_if_present(const std::string& path);

// The log line of a workbook that could not be read: "Error: ", its base name and why, the
// reader's reason in the words `t` gives (the interface's language).
std::string load_failure_line(const std::string& name, const std::exception& failure,
                              const LoadedFiles::TextLookup& t);
std::string load_failure_line(const std::string& name, const std::exception_ptr& failure,
                              const LoadedFiles::TextLookup& t);

// The base name of a UTF-8 path: its last component, spelled as in the path.
std::string base_name(const std::string& path);

// The path as UTF-8 text, and back: file names outside ASCII keep their characters.
std::string utf8_path(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(const std::string& utf8);

}  // namespace sorvane::workbooks
