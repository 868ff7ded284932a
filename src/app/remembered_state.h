#pragma once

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

// The playback window's fields as remembered; a field never kept is not given.
playback::FieldValues remembered_fields(const AppSettings& settings);

// Keeps the playback window's fields.
void remember_fields(AppSettings& settings, const playback::FieldValues& fields);

}  // namespace sorvane::app
