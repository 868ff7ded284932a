#pragma once

#include <filesystem>
#include <string>

#include "export/performance_export.h"

// A sheet's performance written as staff notation, a MusicXML file.
namespace sorvane::exporting {

// Lists the notes of the run (its lines going to `host`) as the MIDI export plays them,
// through the piece once without count-in or clicks, and writes them as score-partwise
// MusicXML titled `title` at `target`. A run that fails, or a stop of `control`, writes
// no file.
ExportOutcome export_musicxml_file(const ExportSource& source, const std::string& title,
                                   const files::WriteTarget& target, performance::RunHost& host,
                                   performance::RunControl& control);

}  // namespace sorvane::exporting
