/*
 * Reads the window's selections and settings into a run request and tells the session of it.
 * follow_piece_choice ties one closure to the lists and fields that matter, so each change builds
 * the request anew. An incomplete choice is told as well, as nothing.
 */
#include "playback_window/piece_choice.h"

#include <QLineEdit>
#include <QListWidget>
#include <stdexcept>

#include "playback_window/playback_window.h"
#include "playback_window/practice_panel.h"
#include "playback_window/run_settings_reader.h"
#include "playback_window/setting_spin_box.h"
#include "workbooks/loaded_files.h"

namespace sorvane::playback {

// Uses the same lists and texts as the window's prepare_run, but leaves out the count-in and
// metronome boxes, which are added there for a real run. A file name the registry does not know
// also gives nullopt.
std::optional<session::RunRequest> chosen_piece(const PlaybackWindow& window,
                                                const workbooks::LoadedFiles& files) {
    const auto file = selected_name(window.file_list);
    const auto sheet_name = selected_name(window.sheet_list);
    const workbooks::LoadedFile* entry = file ? files.find(*file) : nullptr;
    if (entry == nullptr || !sheet_name) {
        return std::nullopt;
    }
    auto ws = entry->wb->sheet(*sheet_name);
    if (!ws) {
        return std::nullopt;
    }
    try {
        return session::RunRequest{std::move(ws), *sheet_name,
                                   read_run_settings(window.setting_texts())};
    } catch (const std::invalid_argument&) {
        // Half-typed settings are the usual case while the user types; Play reports them.
        return std::nullopt;
    }
}

void follow_piece_choice(PlaybackWindow& window, session::PlaybackSession& session,
                         const workbooks::LoadedFiles& files) {
    // Holds references, so the session and the files must exist as long as the window. With the
    // window as context object the connections end when it is destroyed.
    const auto tell = [&window, &session, &files] {
        session.choose_piece(chosen_piece(window, files));
    };
    QObject::connect(window.file_list, &QListWidget::itemSelectionChanged, &window, tell);
    QObject::connect(window.sheet_list, &QListWidget::itemSelectionChanged, &window, tell);
    QObject::connect(window.speed_v, &QLineEdit::textChanged, &window, tell);
    QObject::connect(window.start_msr_v, &QLineEdit::textChanged, &window, tell);
    // A loop makes the length that of one pass.
    QObject::connect(window.practice_panel->loop_to_v, &QLineEdit::textChanged, &window, tell);
    // The transposition changes the notes the score view shows.
    QObject::connect(window.transpose_v, &SettingSpinBox::text_changed, &window, tell);
    // The signals tell of changes alone, so the choice already standing is told here.
    tell();
}

}  // namespace sorvane::playback
