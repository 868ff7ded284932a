#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "app/app_settings.h"
#include "playback_window/window_fields.h"

class QWidget;

// What the windows leave in the settings and take back from them.
namespace sorvane::app {

// Gives `window` its remembered place and size, brought onto a screen that is there now.
// False, with the window unchanged, when none is remembered.
bool restore_geometry(QWidget* window, const AppSettings& settings, Setting setting);

// Keeps `window`'s place and size.
void remember_geometry(const QWidget* window, AppSettings& settings, Setting setting);

// The playback window's fields as remembered; a field never kept is not given, nor one
// that holds what the window would not take as typed (a speed or measure that is no
// number, a transposition outside -5 to 6, a volume outside 0 to 127, a loop end below 1,
// an instrument outside the list): its setting is added to `unusable`, when given.
playback::FieldValues remembered_fields(const AppSettings& settings,
                                        std::vector<Setting>* unusable = nullptr);

// The line that tells, in the texts of `t`, that the `unusable` settings are back to their
// defaults; empty when there are none.
std::string unusable_settings_line(const std::vector<Setting>& unusable,
                                   const std::function<std::string(std::string_view key)>& t);

// The language kept, "jp" or "en"; anything else is unusable and gives Japanese.
std::string_view remembered_language(const AppSettings& settings,
                                     std::vector<Setting>* unusable = nullptr);

// Keeps the playback window's fields.
void remember_fields(AppSettings& settings, const playback::FieldValues& fields);

}  // namespace sorvane::app
