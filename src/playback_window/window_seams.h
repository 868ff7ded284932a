#pragma once

#include <functional>
#include <memory>

#include "files/file_aside.h"
#include "midi/audio_renderer.h"
#include "score/row_map.h"

namespace sorvane::widgets {
class FileDialogs;
}

namespace sorvane::playback {

// What the playback window takes from the program around it.
struct WindowSeams {
    // Every file dialog of the window; null: nothing is exported or saved.
    widgets::FileDialogs* dialogs = nullptr;
    // The row map a run would take now.
    std::function<std::shared_ptr<const score::RowMap>()> row_map;
    // The renderer of an audio export; empty, or giving null: Export Audio… is disabled.
    std::function<std::unique_ptr<midi::AudioRenderer>()> make_audio_renderer;
    // The files no export or saved list may replace; empty: none.
    files::FilesInUse files_in_use;
};

}  // namespace sorvane::playback
