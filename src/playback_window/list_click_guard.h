#pragma once

class QAbstractItemView;

namespace sorvane::playback {

// A click, double click or drag in the empty part of `list` (below its last item) leaves
// its selection as it is: the view would otherwise clear it, and Play would then have
// nothing to play without a word.
void keep_selection_on_empty_clicks(QAbstractItemView* list);

}  // namespace sorvane::playback
