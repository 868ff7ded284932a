/*
 * Paints the roll in layers, later ones over earlier ones: lanes, header and measures, notes, the
 * veil over measures that are not sounded, the playhead and last the keyboard. paint_roll sets the
 * clip for the layers and picks bars or pixel columns by the step width. The helpers keep no state
 * between calls: positions come from the scene's RollGeometry, and notes, measures and marks from
 * its roll, so the measure indices in a scene must belong to that same roll. Without a roll only
 * lanes and keyboard are drawn.
 */
#include "playback_window/roll_painter.h"

#include <QFontMetrics>
#include <bitset>
#include <vector>

#include "notation/pitch_tables.h"
#include "score/voices.h"

namespace sorvane::playback {

namespace {

using performance::PieceNote;
using performance::PlayedMeasure;

constexpr int KEYS = 128;
constexpr int SEMITONES = 12;
constexpr int FAINT = 60;                    // alpha of a muted voice's notes
constexpr double DETAILED_STEP_WIDTH = 1.5;  // narrower: notes are drawn a pixel column at a time
constexpr int NUMBER_SPACING = 44;           // pixels between measure numbers at least

const QColor BACKGROUND(255, 255, 255);
const QColor BLACK_KEY_LANE(238, 240, 244);
const QColor OCTAVE_LINE(205, 210, 220);
const QColor MEASURE_LINE(160, 166, 176);
const QColor SECTION_LINE(60, 64, 72);
const QColor HEADER(246, 246, 248);
const QColor MARK_TEXT(150, 40, 40);
const QColor CHOSEN(255, 214, 80, 70);
const QColor SILENT(255, 255, 255, 170);
const QColor PLAYHEAD(220, 30, 30);
const QColor RIGHT_HAND(46, 104, 178);
const QColor LEFT_HAND(214, 110, 20);

bool is_black_key(int key) {
    // Key 60 gives 0, a C, and key 61 gives 1, the black key above it. Keys must not be negative,
    // as the remainder would then be negative too and match no black key.
    const int pitch_class = key % SEMITONES;
    return pitch_class == 1 || pitch_class == 3 || pitch_class == 6 || pitch_class == 8 ||
           pitch_class == 10;
}

QColor hand_colour(int track, bool muted, bool sounding) {
    QColor colour = score::is_right_hand(track) ? RIGHT_HAND : LEFT_HAND;
    // The two conditions are independent: a muted voice's note at the playhead is both lightened
    // and faint.
    if (sounding) {
        colour = colour.lighter(135);
    }
    if (muted) {
        colour.setAlpha(FAINT);
    }
    return colour;
}

void paint_lanes(QPainter& painter, const RollGeometry& g) {
    painter.fillRect(g.area, BACKGROUND);
    for (int key = g.lowest; key <= g.highest; ++key) {
        const double top = g.y_of(key);
        if (is_black_key(key)) {
            painter.fillRect(QRectF(g.roll_left(), top, g.roll_width(), g.key_height()),
                             BLACK_KEY_LANE);
        }
        if (key % SEMITONES == 0) {
            painter.setPen(OCTAVE_LINE);
            // Higher keys lie further up, so the bottom of a C's lane is the border to the B below
            // it, where the octave begins.
            const double bottom = top + g.key_height();
            painter.drawLine(QPointF(g.roll_left(), bottom), QPointF(g.area.right(), bottom));
        }
    }
}

void paint_measures(QPainter& painter, const RollScene& scene) {
    const RollGeometry& g = scene.geometry;
    const auto& measures = scene.roll->piece().measures;
    const auto [first, end] = scene.roll->measures_in(g.first_step(), g.end_step());
    // The header goes down before the tint of the chosen measures, so that the tint shows over it
    // too; lines and numbers follow and stay readable on both.
    painter.fillRect(
        QRect(g.roll_left(), g.area.top(), g.roll_width(), RollGeometry::HEADER_HEIGHT), HEADER);
    if (scene.chosen) {
        // Both indices are used unchecked and must lie within the measures. The last measure is
        // included, hence its steps are added for the right edge.
        const PlayedMeasure& from = measures[scene.chosen->first];
        const PlayedMeasure& to = measures[scene.chosen->second];
        const double left = g.x_of(static_cast<double>(from.steps_before));
        const double right = g.x_of(static_cast<double>(to.steps_before + to.steps));
        painter.fillRect(QRectF(left, g.area.top(), right - left, g.area.height()), CHOSEN);
    }
    const QFontMetrics metrics(painter.font());
    // Far enough to the left that the first measure in the loop always gets its number.
    double last_number_x = -1e9;
    for (std::size_t index = first; index < end; ++index) {
        const PlayedMeasure& measure = measures[index];
        const double x = g.x_of(static_cast<double>(measure.steps_before));
        // The first measure of the piece never counts as a new section. For the first one in sight
        // the comparison reaches back to a measure that may be out of sight.
        const bool new_section = index > 0 && measures[index - 1].section != measure.section;
        // Lines closer than 3 pixels would merge into a grey block: 16 steps at 0.1 pixels make
        // 1.6, so only section borders are drawn there.
        if (measure.steps * g.step_width >= 3 || new_section) {
            painter.setPen(QPen(new_section ? SECTION_LINE : MEASURE_LINE, new_section ? 2 : 1));
            painter.drawLine(QPointF(x, g.area.top()), QPointF(x, g.area.bottom()));
        }
        // Measures that are 16 pixels wide get a number at 0, 48 and 96, so every third one, as 16
        // and 32 are still below the spacing.
        if (x - last_number_x >= NUMBER_SPACING) {
            painter.setPen(Qt::black);
            painter.drawText(QPointF(x + 3, g.area.top() + metrics.ascent() + 1),
                             QString::number(measure.measure));
            last_number_x = x;
        }
    }
    // The marks where the run meets them: D.S., Coda, Fine, repeats and endings.
    painter.setPen(MARK_TEXT);
    const auto& marks = scene.roll->piece().marks;
    // The binary search needs the marks in order of their steps. It starts 8 steps before the
    // view, so that a text beginning just out of sight still shows its tail.
    const auto from = std::partition_point(marks.begin(), marks.end(), [&g](const auto& mark) {
        return mark.step < g.first_step() - 8;
    });
    double free_from = -1e9;  // a mark that would cover the one before it is left out
    for (auto mark = from; mark != marks.end() && mark->step < g.end_step(); ++mark) {
        const double x = g.x_of(static_cast<double>(mark->step)) + 2;
        const QString text = QString::fromStdString(mark->text);
        // A mark left out does not move free_from, so the next one is measured against the last
        // text really drawn.
        if (x < free_from) {
            continue;
        }
        painter.drawText(QPointF(x, g.area.top() + RollGeometry::HEADER_HEIGHT - 4), text);
        free_from = x + metrics.horizontalAdvance(text) + 4;
    }
}

bool sounding_at(const PieceNote& note, std::optional<std::int64_t> playhead) {
    // A note sounds from its first step up to, but not at, its end. One that starts and ends at
    // step 10 is taken as one step long and sounds at 10.
    return playhead && note.on_step <= *playhead &&
           *playhead < std::max(note.off_step, note.on_step + 1);
}

// Wide enough to tell notes apart: each its own bar.
void paint_notes(QPainter& painter, const RollScene& scene) {
    const RollGeometry& g = scene.geometry;
    const auto& notes = scene.roll->piece().notes;
    // The pixel taken off leaves a gap between neighbouring keys; very low lanes still get a bar
    // one pixel high.
    const double height = std::max(1.0, g.key_height() - 1.0);
    const auto bar_of = [&](const PieceNote& note) {
        const double left = g.x_of(static_cast<double>(note.on_step));
        const double right = g.x_of(static_cast<double>(std::max(note.off_step, note.on_step + 1)));
        // Half a pixel is left free on each side, so that a repeated note shows as two bars: 4
        // steps of 12 pixels give a bar 47 wide, not 48.
        return QRectF(left + 0.5, g.y_of(note.pitch), std::max(1.0, right - left - 1.0), height);
    };
    const auto colour_of = [&](const PieceNote& note, bool sounding) {
        return hand_colour(note.track, performance::has_voice(scene.muted, note.track), sounding);
    };
    painter.setPen(Qt::NoPen);
    std::vector<std::size_t> lit;
    scene.roll->for_notes_in(g.first_step(), g.end_step(), [&](std::size_t index) {
        const PieceNote& note = notes[index];
        if (sounding_at(note, scene.playhead)) {
            lit.push_back(index);  // drawn last, over their neighbours
            return;
        }
        painter.fillRect(bar_of(note), colour_of(note, false));
    });
    // The pen outlines the lit bars only, since fillRect takes no notice of it.
    painter.setPen(QPen(Qt::black, 1.5));
    for (const std::size_t index : lit) {
        const QRectF bar = bar_of(notes[index]);
        painter.fillRect(bar, colour_of(notes[index], true));
        painter.drawRect(bar);
    }
    painter.setPen(Qt::NoPen);
}

// Too narrow for a bar each: every pixel column shows the keys that sound in it, so that a
// whole long piece draws in the time of a screenful.
void paint_note_columns(QPainter& painter, const RollScene& scene) {
    const RollGeometry& g = scene.geometry;
    const auto& notes = scene.roll->piece().notes;
    const int width = g.roll_width();
    // One set of keys for each hand and pixel column. Notes that fall on the same column and key
    // merge into one bit, so the number of rectangles depends on the view's size and not on the
    // number of notes.
    std::array<std::vector<std::bitset<KEYS>>, 2> columns;
    columns.fill(std::vector<std::bitset<KEYS>>(static_cast<std::size_t>(width)));
    scene.roll->for_notes_in(g.first_step(), g.end_step(), [&](std::size_t index) {
        const PieceNote& note = notes[index];
        // A note that began before the view is cut to start at column 0, which also keeps the
        // index below from going negative.
        const int from = std::max(
            0, static_cast<int>(g.x_of(static_cast<double>(note.on_step))) - g.roll_left());
        const int to = std::min(width - 1, static_cast<int>(g.x_of(static_cast<double>(
                                               std::max(note.off_step, note.on_step + 1)))) -
                                               g.roll_left());
        auto& hand = columns[score::is_right_hand(note.track) ? 0 : 1];
        // Each note fills at least one column, even if its end was cut to before its start. Steps
        // 100 to 104 at 0.1 pixels, unscrolled, run from 10 to 10.4 and fill column 10 alone.
        for (int x = from; x <= std::max(from, to) && x < width; ++x) {
            // The mask keeps the bit number within 0 to 127, as bitset::set throws beyond its
            // size.
            hand[static_cast<std::size_t>(x)].set(
                static_cast<std::size_t>(note.pitch & (KEYS - 1)));
        }
    });
    const double height = std::max(1.0, g.key_height() - 1.0);
    // The left hand is painted second and covers the right where both have the same key in the
    // same column.
    for (int hand = 0; hand < 2; ++hand) {
        const QColor colour = hand == 0 ? RIGHT_HAND : LEFT_HAND;
        for (int x = 0; x < width; ++x) {
            const auto& keys = columns[static_cast<std::size_t>(hand)][static_cast<std::size_t>(x)];
            if (keys.none()) {
                continue;
            }
            for (int key = g.lowest; key <= g.highest; ++key) {
                // test throws for a key outside 0 to 127, so the geometry's lowest and highest
                // must stay in that range.
                if (keys.test(static_cast<std::size_t>(key))) {
                    painter.fillRect(QRectF(g.roll_left() + x, g.y_of(key), 1.0, height), colour);
                }
            }
        }
    }
}

void paint_keyboard(QPainter& painter, const RollGeometry& g) {
    const QRect keyboard(g.area.left(), g.area.top(), RollGeometry::KEYBOARD_WIDTH,
                         g.area.height());
    painter.fillRect(keyboard, HEADER);
    for (int key = g.lowest; key <= g.highest; ++key) {
        const QRectF lane(g.area.left(), g.y_of(key), RollGeometry::KEYBOARD_WIDTH - 1,
                          g.key_height());
        // Black keys end 12 pixels short of the white ones, which leaves room at the right for the
        // names.
        painter.fillRect(is_black_key(key) ? lane.adjusted(0, 0, -12, 0) : lane,
                         is_black_key(key) ? QColor(40, 40, 40) : QColor(255, 255, 255));
    }
    // Each C named at the right of its key, clear of the black keys.
    const QFontMetrics metrics(painter.font());
    painter.setPen(Qt::black);
    for (int key = g.lowest; key <= g.highest; ++key) {
        // A name may take up two lanes, so it is drawn once they hold four fifths of the font's
        // height: a font 15 pixels high needs lanes of at least 6.
        if (key % SEMITONES == 0 && g.key_height() * 2 >= metrics.height() * 0.8) {
            const QRectF lane(g.area.left(), g.y_of(key), RollGeometry::KEYBOARD_WIDTH - 3,
                              g.key_height());
            // The box is extended upward by the font's height, so the name rests on the bottom of
            // its own lane and may reach into the lane above.
            painter.drawText(lane.adjusted(0, -metrics.height(), 0, 0).toRect(),
                             Qt::AlignRight | Qt::AlignBottom,
                             QString::fromStdString(notation::midi_to_name(key)));
        }
    }
    painter.setPen(MEASURE_LINE);
    painter.drawLine(keyboard.topRight(), keyboard.bottomRight());
}

}  // namespace

void paint_roll(QPainter& painter, const RollScene& scene) {
    const RollGeometry& g = scene.geometry;
    // Pen and clip are changed several times below; save and restore hand the painter back as it
    // came.
    painter.save();
    paint_lanes(painter, g);
    if (scene.roll != nullptr) {
        painter.setClipRect(QRect(g.roll_left(), g.area.top(), g.roll_width(), g.area.height()));
        paint_measures(painter, scene);
        // Leaves out the header, so that notes cannot paint over the numbers and marks already
        // drawn there.
        painter.setClipRect(QRect(g.roll_left(), g.roll_top(), g.roll_width(),
                                  g.area.height() - RollGeometry::HEADER_HEIGHT));
        if (g.step_width >= DETAILED_STEP_WIDTH) {
            paint_notes(painter, scene);
        } else {
            paint_note_columns(painter, scene);
        }
        // The veil comes after the notes to make them pale, and the clip still in force keeps it
        // off the header. If first_sounded equals the number of measures, none is sounded and the
        // veil runs to the end of the piece.
        if (scene.first_sounded > 0) {
            const auto& measures = scene.roll->piece().measures;
            const double end = g.x_of(static_cast<double>(
                scene.first_sounded < measures.size() ? measures[scene.first_sounded].steps_before
                                                      : scene.roll->steps()));
            painter.fillRect(
                QRectF(g.roll_left(), g.area.top(), end - g.roll_left(), g.area.height()), SILENT);
        }
        if (scene.playhead) {
            const double x = g.x_of(static_cast<double>(*scene.playhead));
            // The clip is widened again, as the playhead also crosses the header.
            painter.setClipRect(
                QRect(g.roll_left(), g.area.top(), g.roll_width(), g.area.height()));
            painter.setPen(QPen(PLAYHEAD, 2));
            painter.drawLine(QPointF(x, g.area.top()), QPointF(x, g.area.bottom()));
        }
        painter.setClipping(false);
    }
    // Painted last and without the roll's clip, since it stands to the left of the roll.
    paint_keyboard(painter, g);
    painter.restore();
}

}  // namespace sorvane::playback
