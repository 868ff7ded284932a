/*
 * Works out where the running program keeps its files from its own folder, the process environment
 * and Qt's documents location, and turns the results into a dialog's starting folder and log
 * lines. Paths cross between Qt and the standard library as UTF-16, so that no character of a name
 * depends on a narrow code page.
 */
#include "app/program_places.h"

#include <QStandardPaths>

namespace sorvane::app {

namespace {

std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

QString to_qstring(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

locations::InstalledPlaces program_places(const std::filesystem::path& program_dir) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An unknown documents folder gives an empty path; joined regardless, it would give the
    // relative path "Sorvane", which depends on the working directory.
    const auto scores =
        documents.isEmpty() ? std::filesystem::path() : to_path(documents) / "Sorvane";
    return locations::installed_places(program_dir, locations::process_environment(), scores);
}

QString dialog_start_folder(const locations::InstalledPlaces& places) {
    if (places.scores_dir.empty()) {
        return {};
    }
    // With an error code the test doesn't throw: a folder that can't be examined counts as absent
    // and gives its parent.
    std::error_code error;
    const bool present = std::filesystem::is_directory(places.scores_dir, error);
    return to_qstring(present ? places.scores_dir : places.scores_dir.parent_path());
}

std::vector<std::string> first_start_lines(
    const std::vector<locations::FileCopy>& copies,
    const std::function<std::string(std::string_view)>& text) {
    std::vector<std::string> lines;
    for (const auto& copy : copies) {
        lines.push_back(copy.status == locations::FileCopy::Status::copied
                            ? text("msg_first_start_copy") + to_qstring(copy.to).toStdString()
                            : "Error: " + copy.reason);
    }
    return lines;
}

}  // namespace sorvane::app
