/*
 * Holds the program's interface lines in Japanese and English in one compile-time table and turns
 * a language and a key into a text. text_for does the search, lookup_in wraps it with a fixed
 * language, and text_keys lists what can be asked for. A text may hold "{}" marks, which fill and
 * fill_count replace in a second step, once the language has been chosen; ordinal prepares a
 * number for such a mark. The table is constant and checked while compiling, so the functions
 * share no mutable state and need no setup call before the first lookup.
 */
#include "texts/interface_texts.h"

#include <array>

#include "text/placeholder_text.h"

namespace sorvane::texts {

namespace {

// One entry of the table, filled by position: {"btn_close", "閉じる", "Close"} sets key, jp and en in
// that order. The field order is therefore part of the table's format, and an entry with its two
// texts swapped still compiles, because the check below looks for empty fields and repeated keys,
// not at the language of a text. The views own nothing; they point at string literals, which live
// as long as the program.
struct TextEntry {
    // Matched by exact content, upper and lower case included. It is also what text_for hands back
    // when a lookup fails, so a key renamed here but not where it is asked for shows up as the
    // bare key at run time; the compiler cannot notice, since lookups take plain strings.
    std::string_view key;
    // Chosen for the language "jp". The view counts bytes, not characters: in UTF-8 the three
    // characters of 閉じる give a size() of 9, so cutting or padding a text by size() would split
    // characters or misjudge its width.
    std::string_view jp;
    // Chosen for the language "en". Where a text has several "{}" marks they must come in the same
    // order as in jp, because values are handed to fill as one ordered list whichever language was
    // chosen. msg_settings_too_large, for example, names the file first and the size in KB second
    // in both.
    std::string_view en;
};

// std::to_array counts the entries, so adding one needs no size changed. The position of an entry
// does not affect what a lookup finds, but it is the order text_keys returns. Long texts are split
// into adjacent literals, which the compiler joins with nothing between them, so the blank must
// stand in one of the pieces, as in "the list holds the " before "first {}.". Two keys may carry
// the same text, as play_score_view and score_title do. Being constexpr, the table is ready before
// any run-time initialisation, so even the constructor of a global object can look up a text.
constexpr auto TEXTS = std::to_array<TextEntry>({
    {"title", "Sorvane", "Sorvane"},
    {"main_label", "Sorvane", "Sorvane"},
    {"btn_load", "譜面ファイル読み込み", "Load Sheet File"},
    {"btn_import_midi", "MIDIファイルを取り込み…", "Import MIDI File…"},
    {"msg_midi_imported", "MIDIファイルを取り込みました: ", "MIDI file imported: "},
    {"btn_play_win", "自動演奏", "Auto Playback"},
    {"btn_reload_conf", "設定ファイル再読込", "Reload Config"},
    {"btn_reload_midi", "MIDIデバイス再読込", "Reload MIDI Device"},
    {"log_header", "--- 処理ログ ---", "--- Process Log ---"},
    {"btn_clear_log", "ログをクリア", "Clear Log"},
    {"btn_save_log", "ログを保存", "Save Log"},
    {"btn_close", "閉じる", "Close"},
    {"msg_midi_already", "MIDIデバイスは既に読み込み済みです。", "MIDI device is already loaded."},
    {"msg_midi_ok", "MIDI読込成功: ", "MIDI Loaded: "},
    {"msg_midi_fail", "MIDIデバイスが見つかりませんでした。", "MIDI Device Not Found."},
    {"msg_midi_err", "MIDI読込失敗: ", "MIDI Load Error: "},
    {"msg_conf_init_ok", "設定読込完了: {} 項目", "Config Loaded: {} items"},
    {"msg_conf_ok", "設定再読込完了: {} 項目", "Config Reloaded: {} items"},
    {"msg_conf_fail", "設定ファイル (sorvane.conf) が見つかりません。",
     "Config file (sorvane.conf) not found."},
    {"msg_file_ok", "ファイル読み込み成功: ", "File Loaded: "},
    {"msg_play_start", "--- 演奏処理開始 ---", "--- Playback Started ---"},
    {"msg_play_end", "--- 演奏終了 ---", "--- Playback Finished ---"},
    {"msg_endless", "曲は{}小節目から終わりなく繰り返されます",
     "The piece repeats endlessly from measure {}"},
    {"msg_log_saved", "ログを保存しました: ", "Log saved: "},
    {"play_title", "自動演奏設定", "Playback Settings"},
    {"play_refresh", "リスト更新", "Refresh List"},
    {"play_reload", "選択ファイルを再読込", "Reload Selected File"},
    {"play_remove", "選択ファイルをリストから削除", "Remove Selected File From List"},
    {"play_speed", "速度倍率:", "Speed Ratio:"},
    {"play_msr", "開始小節:", "Start Measure:"},
    {"play_trans", "移調:", "Transpose:"},
    {"play_vol", "音量 (0-127):", "Volume (0-127):"},
    {"play_inst", "音色:", "Instrument:"},
    {"play_btn_play", "再生", "Play"},
    {"play_btn_pause", "一時停止", "Pause"},
    {"play_btn_resume", "再開", "Resume"},
    {"play_btn_stop", "停止", "Stop"},
    // The first start of an installed program names each file it gave the user.
    {"msg_first_start_copy", "初回起動: コピーを作成しました: ", "First start: copied to "},
    // The sheet checker and its dialog.
    {"btn_check", "シートをチェック", "Check Sheet"},
    {"chk_title", "シートのチェック", "Sheet Check"},
    {"chk_none", "問題は見つかりませんでした。", "No problems found."},
    {"chk_running", "チェック中…", "Checking…"},
    {"chk_more_findings",
     "{} 行には、このセル以降にさらに {} 件の指摘があります（一覧は最初の {} 件まで）。",
     "The {} rows hold {} more findings from this cell on, not listed: the list holds the "
     "first {}."},
    {"chk_col_address", "セル", "Cell"},
    {"chk_col_row", "行", "Row"},
    {"chk_col_text", "内容", "Text"},
    {"chk_col_message", "演奏でどうなるか", "What Sorvane does"},
    {"chk_btn_save", "一覧を保存", "Save List"},
    {"chk_copied", "{} をクリップボードにコピーしました", "{} copied to the clipboard"},
    {"chk_note_unknown", "音符として読めない書き方です。この声部はここで鳴りません。",
     "Not a note form Sorvane knows: the voice stays silent here."},
    {"chk_note_misplaced",
     "オクターブ記号が音度の後ろにあります（前に書きます）。この声部はここで鳴りません。",
     "The octave mark stands behind the degree (it goes before it): the voice stays silent here."},
    {"chk_note_digits", "全角などの数字はここでは数えられません。この声部はここで鳴りません。",
     "Full-width or other non-ASCII digits do not count here: the voice stays silent here."},
    {"chk_note_source",
     "参照先（他の声部・コードベース・ベース・直前の音）に音がありません。この声部はここで鳴りませ"
     "ん。",
     "Refers to a voice, chord base, bass or previous note that has no note here: the voice stays "
     "silent here."},
    {"chk_tag_undefined",
     "タグ {} はどのTAG_R・TAG_Lにも定義されていません。この声部はここで鳴りません。",
     "Tag {} is defined in no TAG_R or TAG_L cell: the voice stays silent here."},
    {"chk_tag_not_yet",
     "タグ {} にはこの時点でこの声部の音がありません。この声部はここで鳴りません。",
     "Tag {} holds no note for this voice at this point: the voice stays silent here."},
    {"chk_key_invalid",
     "調ではありません（1 p 2 q 3 4 r 5 s 6 t 7 のどれか。例: ト長調は "
     "5）。ここからハ長調で演奏します。",
     "Not a key (one of 1 p 2 q 3 4 r 5 s 6 t 7, such as 5 for G major): C major is used from "
     "here."},
    {"chk_chord_base_invalid",
     "コードベース（音度1文字）ではありません。それまでのコードベースのままです。",
     "Not a chord base (one degree): the chord base in force stays."},
    {"chk_bass_invalid", "ベース（音度1文字）ではありません。それまでのベースのままです。",
     "Not a bass (one degree): the bass in force stays."},
    {"chk_measure_label",
     "小節番号の位置に文字があります。この段はここで終わり、以降の小節は演奏されません。",
     "A label where a measure number should be: the section ends here and its later measures are "
     "not played."},
    {"chk_measure_date",
     "小節番号が日付として保存されています。この段はここで終わり、以降の小節は演奏されません。",
     "A measure number stored as a date: the section ends here and its later measures are not "
     "played."},
    {"chk_measure_not_whole",
     "小節番号が数字だけの文字列ではありません（小数・空白付きなど）。この段はここで終わり、以降の"
     "小節は演奏されません。",
     "A measure number not written as digits alone (a decimal, blanks around it): the section ends "
     "here and its later measures are not played."},
    {"chk_measure_single",
     "この段の小節番号はひとつだけです。小節の幅は前の段から引き継ぎます（{} 列）。",
     "The only measure number of its section: its measures take the width of the section before "
     "({} columns)."},
    {"chk_tempo_ignored",
     "テンポ（4=120 のように音価=数）ではありません。無視され、四分音符=100 で演奏します。",
     "Not a tempo (a note value = a count, such as 4=120): it is ignored and a quarter note = 100 "
     "is used."},
    {"chk_tempo_reference", "「=」の前が音価ではありません。四分音符として読みます。",
     "The note value before \"=\" cannot be read: a quarter note is used."},
    {"chk_step_unread", "音価ではありません。1ステップを四分音符として演奏します。",
     "Not a note value: one step is played as a quarter note."},
    {"chk_step_points", "途中の点は無視されます。1ステップは {} 分音符になります。",
     "The points inside are dropped: one step is a 1/{} note."},
    {"chk_rowmap_no_inf", "行設定にINFがありません。どの行も書かれた位置から読まれません。",
     "The row map has no INF entry: no row is read where the sheet has it."},
    {"chk_rowmap_no_msr", "行設定にMSR_Nがありません。小節番号を *** の行から読みます。",
     "The row map has no MSR_N entry: measure numbers are read from the *** row."},
    {"chk_rowmap_above_fails",
     "行設定で {} がシートの上端より上（{} 行目）になります。演奏はエラーで止まります。",
     "The row map puts {} above the top of the sheet (row {}) here: a run stops with an error."},
    {"chk_rowmap_above_ignored",
     "行設定で {} がシートの上端より上（{} 行目）になります。この段では無視されます。",
     "The row map puts {} above the top of the sheet (row {}) here: it is ignored in this "
     "section."},
    {"chk_measure_order", "演奏される小節の順: {}", "Measures in the order played: {}"},
    {"chk_ds_no_segno", "D.S. の前にセーニョ（$）がありません。演奏はここで終わります。",
     "D.S. without a segno ($) before it: the run ends here."},
    {"chk_coda_no_measure",
     "Coda の小節（先頭列に CODA）がありません。この記号が効くと演奏はここで終わります。",
     "A Coda mark without a Coda measure (CODA in a measure's first column): the run ends here "
     "when it applies."},
    {"chk_ending_unreached", "どの周回もこの括弧に来ません。この小節は演奏されません。",
     "No lap reaches this ending: it is never played."},
    {"chk_second_repeat_endings",
     "周回は曲全体で数えます。前の繰り返しの後なので、この括弧は書かれたとおりには繰り返されません"
     "。",
     "The lap counts over the whole piece: after an earlier repeat, these endings are not repeated "
     "as written."},
    {"chk_endless", "ここからの繰り返しは終わりません。演奏は止めるまで続きます。",
     "The repeat from here never ends: the piece plays until it is stopped."},
    {"chk_run_fails", "演奏はエラーで止まります: {}", "The run stops with an error: {}"},
    // Where a run is, and the files kept up to date.
    {"pos_sheet", "曲:", "Sheet:"},
    {"pos_measure", "小節", "Measure"},
    {"pos_step", "ステップ", "Step"},
    {"pos_total", "全体:", "Total:"},
    {"pos_loop_total", "ループ1回:", "Loop pass:"},
    {"pos_pass", "ループ{}回目", "loop pass {}"},
    {"pos_time_through", "{}回目、小節", "{} time through, measure"},
    {"chk_auto_reload", "保存されたファイルを自動で再読込", "Reload Files When Saved"},
    {"msg_file_reading", "再読込中: ", "Reading: "},
    {"msg_file_auto_reloaded",
     "保存されたファイルを再読込しました: ", "File Reloaded After Saving: "},
    {"msg_conf_no_inf",
     "設定ファイルに整数値の INF "
     "項目がありません。セクションが見つからないため、どの譜面も演奏されません。",
     "The config file has no INF entry with a whole number: no section will be found, so no sheet "
     "will play."},
    // Exports of a performance to a file.
    {"play_export_midi", "MIDIファイルに書き出し…", "Export MIDI File…"},
    {"play_export_audio", "音声ファイルに書き出し…", "Export Audio…"},
    {"play_export_musicxml", "MusicXMLに書き出し…", "Export MusicXML…"},
    {"play_score_view", "楽譜ビュー", "Score View"},
    {"score_title", "楽譜ビュー", "Score View"},
    {"score_hint", "クリック: 開始小節  ドラッグ: ループ  Ctrl+ホイール: 拡大縮小",
     "Click: start measure   Drag: loop   Ctrl+wheel: zoom"},
    {"score_fit", "全体", "Fit"},
    {"score_measure", "小節", "Measure"},
    {"score_copied", "コピーしました:", "Copied:"},
    {"export_progress", "書き出し中…", "Exporting…"},
    {"msg_export_saved", "ファイルを書き出しました: ", "File exported: "},
    {"msg_export_endless", "曲は終わりなく繰り返すため、ファイルには1回通した演奏を収めました",
     "The piece repeats endlessly: the file holds one pass through it"},
    {"msg_export_cancelled", "書き出しを中止しました", "Export cancelled"},
    {"btn_cancel", "キャンセル", "Cancel"},
    // The choice of output and Panic.
    {"output_synth", "内蔵シンセサイザー", "Built-in synthesizer"},
    {"output_none", "なし（ログのみ）", "None (log only)"},
    {"output_tip", "演奏に使う出力", "The output runs play through"},
    {"msg_synth_fail",
     "内蔵シンセサイザーを起動できませんでした: ", "Built-in synthesizer could not start: "},
    {"msg_synth_lost", "内蔵シンセサイザーの音声出力が途切れました（{}）。開き直します。",
     "The built-in synthesizer lost its sound output ({}): it is opened again."},
    {"msg_synth_starting", "内蔵シンセサイザーを起動しています。",
     "The built-in synthesizer is starting."},
    {"msg_output_none", "MIDI出力なし: 演奏はログにのみ書かれます。",
     "No MIDI output: runs are written to the log only."},
    {"play_panic", "全音停止", "Panic"},
    {"play_export_as_heard", "書き出しにミュートを反映（MIDI・音声）",
     "Exports as heard, without the muted voices (MIDI, audio)"},
    {"msg_not_xlsx", "{} は .xlsx のブックではありません", "{} is not an .xlsx workbook"},
    // Why a file cannot be written.
    {"files_cannot_write", "{} に書き込めません: {}", "cannot write {}: {}"},
    {"files_not_regular", "{} に書き込めません: 通常のファイルではありません",
     "cannot write {}: it is not a regular file"},
    {"files_in_use", "{} に書き込めません: 読み込み中のファイルです",
     "cannot write {}: it is a file being read"},
    // What a MIDI file brought in does not hold as a score would, and why it cannot be.
    {"import_warning", "警告: {}", "Warning: {}"},
    {"smf_ends_in_event", "ファイルがイベントの途中で終わっています",
     "the file ends in the middle of an event"},
    {"smf_long_number", "4バイトを超える可変長の数値があります",
     "a variable-length number longer than four bytes"},
    {"smf_header_past_end", "ヘッダーがファイルの終わりを越えています",
     "the header runs past the end of the file"},
    {"smf_chunk_past_end", "チャンクがファイルの終わりを越えています",
     "a chunk runs past the end of the file"},
    {"smf_meta_past_end", "メタイベントがファイルの終わりを越えています",
     "a meta event runs past the end of the file"},
    {"smf_sysex_past_end", "システムエクスクルーシブがファイルの終わりを越えています",
     "a system-exclusive event runs past the end of the file"},
    {"smf_too_many_events", "イベントが {} 個を超えています", "more than {} events"},
    {"smf_too_many_notes", "音符が {} 個を超えています", "more than {} notes"},
    {"smf_after_end_of_track", "トラック {} の終わり（End of Track）の後にイベントがあります",
     "events after the End of Track of track {}"},
    {"smf_no_end_of_track", "トラック {} に終わり（End of Track）がありません",
     "track {} has no End of Track"},
    {"smf_note_at_track_end", "トラック {} の終わりで鳴ったままの音があります",
     "a note still sounding at the end of track {}"},
    {"smf_system_message", "トラックにあるはずのないシステムメッセージ {} があります",
     "a system message {} where a track holds none"},
    {"smf_no_status", "ステータスのないデータバイトがあります",
     "a data byte without a status before it"},
    {"smf_lone_note_off", "ティック {} に対応するノートオンのないノートオフがあります",
     "a Note Off without its Note On at tick {}"},
    {"smf_not_midi", "スタンダードMIDIファイルではありません（MThd ヘッダーがありません）",
     "not a Standard MIDI File (no MThd header)"},
    {"smf_short_header", "ヘッダーが6バイトより短くなっています",
     "a header shorter than six bytes"},
    {"smf_unknown_format", "未知のフォーマット {} です", "an unknown format {}"},
    {"smf_zero_division", "時間分解能が0ティックです", "a time division of zero ticks"},
    {"smf_track_count", "ヘッダーのトラック数は {} ですが、ファイルには {} トラックあります",
     "the header names {} tracks, the file holds {}"},
    {"smf_cannot_read", "{} を読めません", "cannot read {}"},
    {"smf_too_large", "ファイルが {} MiB を超えています", "the file is larger than {} MiB"},
    {"import_tempo_changes",
     "テンポが変わりますが、シートは最初のテンポ（1分間に四分音符 {} 個）のままです",
     "the tempo changes; the sheet keeps the first, {} quarter notes a minute"},
    {"import_time_changes", "拍子が変わりますが、シートは最初の拍子 {} のままです",
     "the time signature changes; the sheet keeps the first, {}"},
    {"import_bad_grid", "グリッド {} は 4, 8, 12, 16, 24, 32, 48, 64 のどれでもありません",
     "the grid {} is none of 4, 8, 12, 16, 24, 32, 48 and 64"},
    {"import_measure_off_grid", "{} の小節は {} 分のステップの整数倍になりません",
     "a measure of {} is no whole number of steps of {}"},
    {"import_note_beyond_keyboard", "{}（{}）は鍵盤の範囲外のため省きました",
     "the note {} at {} is left out: it lies beyond the keyboard"},
    {"import_note_no_voice", "{}（{}）はその手の声部がすべて鳴っているため省きました",
     "the note {} at {} is left out: every voice of its hand is sounding"},
    {"import_no_row", "行マップに {} の行がありません", "the row map has no row {}"},
    {"import_rows_above", "行マップがシートの1行目より上に行を置いています",
     "the row map puts rows above the first row of the sheet"},
    {"import_measures_too_wide", "{} ステップの小節2つは、シートの小節行で読める幅を超えます",
     "two measures of {} steps are wider than a sheet's measure row is read"},
    {"import_cannot_write", "{} に書き込めません", "cannot write {}"},
    {"import_bad_sheet_name", "シート名を \"{}\" にはできません", "a sheet cannot be named \"{}\""},
    // Why the built-in synthesizer cannot sound.
    {"synth_not_soundfont", "ファイル {} は SoundFont ではありません",
     "the file {} is not a SoundFont"},
    {"synth_soundfont_unreadable", "SoundFont {} を読めません",
     "the SoundFont {} is not a readable file"},
    {"synth_no_soundfont",
     "General MIDI の SoundFont がインストールされていません（fluid-soundfont-gm "
     "パッケージにあります）",
     "no General MIDI SoundFont is installed; the package fluid-soundfont-gm provides one"},
    {"synth_no_output", "内蔵シンセサイザーに出力 {} はありません",
     "the built-in synthesizer has no output {}"},
    {"synth_too_long_for_wav", "曲の長さ {} は WAV ファイルに収まる長さ（{}）を超えています",
     "the piece lasts {}, longer than a WAV file can hold ({})"},
    {"synth_no_settings", "シンセサイザーの設定を作れませんでした{}",
     "the synthesizer's settings could not be made{}"},
    {"synth_not_made", "シンセサイザーを作れませんでした{}", "the synthesizer could not be made{}"},
    {"synth_soundfont_not_loaded", "SoundFont {} を読み込めませんでした{}",
     "the SoundFont {} could not be loaded{}"},
    {"synth_no_audio", "音声出力を開けませんでした{}", "no audio output could be opened{}"},
    // Why a workbook cannot be read: the reader's reasons, the English as the reader says it.
    {"xlsx_in_sheet", "シート '{}': {}", "sheet '{}': {}"},
    {"xlsx_other", "{}", "{}"},
    {"xlsx_no_file", "ブックのファイルがありません: {}", "No workbook file at {}"},
    {"xlsx_not_zip", "このファイルは xlsx のブックではありません（zip 形式ではありません）",
     "the file is not an xlsx workbook (not a zip archive)"},
    {"xlsx_archive_inconsistent", "ブックの zip が壊れています（目次が食い違っています）",
     "the workbook archive is damaged (inconsistent zip directory)"},
    {"xlsx_archive_unopenable", "ブックの zip を開けません（{}）",
     "the workbook archive cannot be opened ({})"},
    {"xlsx_nameless_entry", "ブックの zip が壊れています（名前のない項目があります）",
     "the workbook archive is damaged (an entry has no name)"},
    {"xlsx_part_twice",
     "ブックの zip にパート {} が二つあります（大文字と小文字の違いだけの名前は同じとみなします）",
     "the workbook archive holds the part {} twice (names that differ only in case count as one)"},
    {"xlsx_no_part", "ブックにパート {} がありません", "the workbook has no part {}"},
    {"xlsx_archive_damaged_at", "ブックの zip がパート {} で壊れています",
     "the workbook archive is damaged at part {}"},
    {"xlsx_part_encrypted", "ブックのパート {} は暗号化されています",
     "the workbook part {} is encrypted"},
    {"xlsx_part_method",
     "ブックのパート {} はブックでは使われない方式で圧縮されています（方式 {}）",
     "the workbook part {} is compressed in a way workbooks never are (method {})"},
    {"xlsx_part_unreadable", "ブックのパート {} を読めません（{}）",
     "the workbook part {} cannot be read ({})"},
    {"xlsx_part_damaged", "ブックのパート {} が壊れています（{}）",
     "the workbook part {} is damaged ({})"},
    {"xlsx_part_bomb", "ブックのパート {} は展開すると上限を超えます（圧縮爆弾の疑い）",
     "the workbook part {} inflates to more than is allowed (a decompression bomb?)"},
    {"xlsx_no_workbook_part",
     "このファイルは xlsx のブックではありません（ブック本体のパートがありません）",
     "the file is not an xlsx workbook (it names no workbook part)"},
    {"xlsx_too_many_sheets", "ブックのシートが {} 枚あり、読める上限の {} 枚を超えています",
     "the workbook lists {} sheets, more than the {} the reader takes"},
    {"xlsx_shared_part", "シート '{}' と '{}' が同じパート {} を指しています",
     "sheets '{}' and '{}' share the part {}"},
    {"xlsx_too_large_for_memory", "ブックが大きすぎてメモリに読み込めません",
     "the workbook is too large to read into memory"},
    {"xlsx_too_many_cells", "ブックのセルが {} 個を超え、読める上限を超えています",
     "the workbook holds more than {} cells, more than the reader takes"},
    {"xlsx_too_much_text", "ブックの文字列が {} バイトを超え、読める上限を超えています",
     "the workbook's texts come to more than {} bytes, more than the reader takes"},
    {"xlsx_part_too_large", "ブックのパート {} が大きすぎます（{} MiB）",
     "the workbook part {} is too large ({} MiB)"},
    {"xlsx_part_nul", "ブックのパート {} は正しい XML ではありません（{} バイト目に NUL 文字）",
     "the workbook part {} is not well-formed XML (a NUL character at byte {})"},
    {"xlsx_part_not_xml", "ブックのパート {} は正しい XML ではありません（{}、{} バイト目）",
     "the workbook part {} is not well-formed XML ({} at byte {})"},
    {"xlsx_part_dtd",
     "ブックのパート {} は DTD を宣言しています。ブックでは使われないため、安全のため読みません",
     "the workbook part {} declares a DTD, which workbooks never do (refused for safety)"},
    {"xlsx_part_no_element", "ブックのパート {} に XML の要素がありません",
     "the workbook part {} holds no XML element"},
    {"xlsx_part_odd_utf16", "ブックのパート {} が壊れています（UTF-16 の長さが奇数です）",
     "the workbook part {} is damaged (odd UTF-16 length)"},
    {"xlsx_bad_row_number", "行番号 '{}' が正しくありません", "a row has the bad number '{}'"},
    {"xlsx_row_beyond_limits", "{} 行目がシートの範囲を超えています",
     "row {} lies beyond the sheet limits"},
    {"xlsx_cell_beyond_limits", "シートの範囲を超えたセルがあります（{} 行 {} 列）",
     "a cell lies beyond the sheet limits (row {}, column {})"},
    {"xlsx_bad_cell_reference", "セル参照 '{}' は正しいセル参照ではありません",
     "the cell reference '{}' is not a cell reference"},
    {"xlsx_reference_beyond_limits", "セル参照 {} がシートの範囲を超えています",
     "the cell reference {} lies beyond the sheet limits"},
    {"xlsx_missing_shared_string", "セル {} が存在しない共有文字列を参照しています",
     "the cell at {} refers to a shared string that does not exist"},
    {"xlsx_bad_boolean", "セル {} の真偽値 '{}' が正しくありません",
     "the cell at {} holds the bad boolean '{}'"},
    {"xlsx_bad_date", "セル {} の日付 '{}' が正しくありません",
     "the cell at {} holds the bad date '{}'"},
    {"xlsx_bad_number", "セル {} の数値 '{}' が正しくありません",
     "the cell at {} holds the bad number '{}'"},
    {"msg_not_a_number", "{} が数値ではありません: \"{}\"", "{} is not a number: \"{}\""},
    {"msg_reload_next_play",
     "演奏中の曲は読み込み直す前の内容のままです。変更は次の再生から反映されます。",
     "The run under way keeps the version it started with: the change applies from the next "
     "Play."},
    {"msg_panic_sent", "全音停止を {} に送りました。", "All notes off sent to {}."},
    {"msg_panic_no_output", "MIDI出力がないため、全音停止は何も送りませんでした。",
     "No MIDI output: Panic had nothing to silence."},
    // The settings file: what the program does when it cannot use it.
    {"msg_settings_reset", "設定ファイルの次の値は使えないため、既定に戻しました: {}",
     "These kept settings could not be used and are back to their defaults: {}"},
    {"settings_language", "言語", "Language"},
    {"msg_settings_not_file",
     "設定ファイル {} "
     "は通常のファイルではないため読みません。既定の設定で始め、今回の設定は保存しません。",
     "The settings file {} is not a regular file, so it is not read: Sorvane starts with the "
     "default settings and saves none this time."},
    {"msg_settings_too_large",
     "設定ファイル {} は {} KB "
     "を超えるため読みません。既定の設定で始め、今回の設定は保存しません。",
     "The settings file {} is larger than {} KB, so it is not read: Sorvane starts with the "
     "default settings and saves none this time."},
    {"msg_settings_unreadable",
     "設定ファイル {} を読めません（{}）。既定の設定で始め、今回の設定は保存しません。",
     "The settings file {} cannot be read ({}): Sorvane starts with the default settings and "
     "saves none this time."},
    {"msg_settings_unsaved",
     "設定を保存できません: {} に書き込めません（{}）。変更はSorvaneを閉じるまで有効です。",
     "Settings cannot be saved: {} cannot be written ({}). Changes last until Sorvane closes."},
    // The practice tools: loop, count-in, metronome, mutes and the speed while playing.
    {"msg_loop_pass", "ループ: {}回目", "Loop: pass {}"},
    {"msg_loop_not_reached", "ループ終点（{}小節目）に届かないまま演奏が終わりました",
     "The loop end (measure {}) was not reached"},
    {"msg_loop_once", "実時間で演奏しないため、ループは繰り返しません",
     "Without real time the loop is not repeated"},
    {"play_loop_to", "ループ終点:", "Loop to:"},
    {"play_count_in", "カウントイン", "Count-in"},
    {"play_metronome", "メトロノーム", "Metronome"},
    {"play_mute", "ミュート:", "Mute:"},
    {"msg_muted_voices", "ミュート中の声部: {}", "Muted voices: {}"},
    {"play_mute_right", "右手", "Right"},
    {"play_mute_left", "左手", "Left"},
    {"play_speed_in_force", "演奏中の速度: ", "Speed in force: "},
    // Desktop conventions: the recent workbooks, the keys named in tool tips, the note on
    // a saved log whose oldest lines were dropped.
    {"btn_recent", "最近のファイル", "Recent"},
    {"recent_missing", "(見つかりません)", "(missing)"},
    {"recent_none", "(なし)", "(none)"},
    {"recent_remove_missing", "見つからないファイルを削除", "Remove Missing"},
    {"recent_clear", "履歴をクリア", "Clear List"},
    {"tip_load", "譜面ファイルを読み込みます (Ctrl+O)", "Load a sheet file (Ctrl+O)"},
    {"tip_save_log", "ログをファイルに保存します (Ctrl+S)", "Save the log to a file (Ctrl+S)"},
    {"tip_clear_log", "ログを消去します (Ctrl+L)", "Clear the log (Ctrl+L)"},
    {"tip_play", "再生・一時停止・再開 (Space)", "Play, pause or resume (Space)"},
    {"tip_stop", "演奏を停止します (Esc)", "Stop playing (Esc)"},
    {"tip_reload", "選択ファイルを読み直します (F5)", "Read the selected file again (F5)"},
    {"msg_log_dropped", "(古いログ行は省略されました)", "(Older log lines were dropped)"},
    // The page of the browser build: what the desktop has no need to say.
    {"web_privacy",
     "ブックはこのコンピューターから外へ出ません。このページはブックをここで読み込むだけで、"
     "どこにも送りません。",
     "Your workbooks never leave this computer: the page reads them here and sends them "
     "nowhere."},
    {"web_drop_hint", "このページに .xlsx のブックをドラッグ＆ドロップしても開けます。",
     "You can also drop .xlsx workbooks anywhere on this page."},
    {"web_open_sample", "サンプルを開く", "Open the Sample"},
    {"web_files", "ファイル", "Files"},
    {"web_workbooks", "ブック", "Workbooks"},
    {"web_sheets", "シート", "Sheets"},
    {"web_settings", "演奏設定", "Settings"},
    {"web_practice", "練習", "Practice"},
    {"web_position", "演奏位置", "Position"},
    {"web_output", "出力:", "Output:"},
    {"web_download_midi", "MIDIファイルをダウンロード", "Download MIDI File"},
    {"web_loading", "Sorvane を読み込んでいます…", "Loading Sorvane…"},
    {"web_offline_ready", "オフラインでも使えるようになりました。",
     "Sorvane now works offline too."},
    {"web_no_sheet", "先にブックとシートを選んでください。",
     "Choose a workbook and a sheet first."},
    {"web_sample_failed", "サンプルを読み込めませんでした: {}", "The sample could not be read: {}"},
    {"web_output_failed", "出力を開けませんでした: {}", "The output could not be opened: {}"},
    {"web_shortcuts", "Space: 再生・一時停止・再開　Esc: 停止",
     "Space: play, pause or resume   Esc: stop"},
    {"web_zoom_in", "拡大", "Zoom in"},
    {"web_zoom_out", "縮小", "Zoom out"},
    {"web_score_keys", "+ / -: 拡大・縮小　0: 全体　← →: スクロール",
     "+ / -: zoom   0: fit   ← →: scroll"},
});

// A missing translation would show the bare key in one language only, and a repeated key
// would hide its second text: both are caught here rather than on screen.
constexpr bool every_key_once_in_both_languages() {
    // Each entry is first tested by itself and then against the entries after it, which compares
    // each pair once: three entries give the pairs 0-1, 0-2 and 1-2. The work grows with the
    // square of the table's size, but the static_assert below does it in the compiler, so a
    // running program pays nothing for it.
    for (std::size_t at = 0; at < TEXTS.size(); ++at) {
        // Fields left out of an entry's braces become empty views, so {"some_key", "text"} has an
        // empty en and is refused just like a written "". A text that consists of nothing but its
        // value is written "{}", as xlsx_other is, and passes.
        if (TEXTS[at].key.empty() || TEXTS[at].jp.empty() || TEXTS[at].en.empty()) {
            return false;
        }
        // Starting at at + 1 keeps an entry from being compared with itself, which would reject
        // the table at once. For the last entry at + 1 equals TEXTS.size(), so the loop does not
        // run.
        for (std::size_t other = at + 1; other < TEXTS.size(); ++other) {
            // Compares the characters and not the addresses, so two separate literals with the
            // same spelling count as a repeat.
            if (TEXTS[other].key == TEXTS[at].key) {
                return false;
            }
        }
    }
    return true;
}
// A table that breaks the rules stops the build here. The check yields just true or false, so it
// does not say which entry is at fault; the entries changed last are the place to look. text_for
// relies on this line when it stops at the first matching key.
static_assert(every_key_once_in_both_languages());

}  // namespace

// Returns a view and copies nothing, so the lifetime of the result depends on the path taken. A
// text found in the table stays valid for the whole run, while the fallback is the caller's own
// key and is valid just as long as the characters behind it. A caller that builds the key in a
// temporary string must copy the result before that string goes; lookup_in does so by returning a
// std::string. For example, "en" with "btn_close" gives "Close", and "en" with "no_such_key" gives
// "no_such_key".
std::string_view text_for(std::string_view lang, std::string_view key) {
    // The language must be spelled exactly "jp" or "en". An empty string, "JP" or "ja" gets the
    // key back even when the table holds it, so a wrong language shows up as keys on screen and
    // not as an error.
    if (lang != "jp" && lang != "en") {
        return key;
    }
    // A linear search from the front, run again for each call. The first match is the single
    // match, since the static_assert rules out repeated keys, so stopping there loses nothing.
    for (const TextEntry& entry : TEXTS) {
        if (entry.key == key) {
            // The test above has left two possible languages, so whatever is not "jp" is "en"
            // here. A third language would need its own field in TextEntry, a place in that test
            // and a branch here; without the branch it would silently get the English text.
            return lang == "jp" ? entry.jp : entry.en;
        }
    }
    // An unknown key is not an error: the caller gets a visible string to show instead of an empty
    // one or an exception. To tell a missing text from a found one, a caller can compare the
    // result with the key it passed.
    return key;
}

// The caller owns the vector, but the views in it point into the constant table and stay valid
// after the vector is gone. Each key in it finds a non-empty text in both languages, which the
// compile-time check guarantees, so a loop over this list can pass the keys straight to text_for.
std::vector<std::string_view> text_keys() {
    std::vector<std::string_view> keys;
    // The final size is known, so one allocation is enough and the loop below never moves the
    // elements.
    keys.reserve(TEXTS.size());
    for (const TextEntry& entry : TEXTS) {
        keys.push_back(entry.key);
    }
    return keys;
}

// Binds the language once, so that code handed the result needs to know neither which language is
// in use nor this table. The language is fixed at this call: a later change of language needs a
// new lookup. An unsupported language is not refused here; the lookup then returns each key
// unchanged, as text_for does.
std::function<std::string(std::string_view key)> lookup_in(std::string_view lang) {
    // The language is copied into a std::string held by the lambda, because the std::function may
    // outlive the characters the argument refers to. Capturing the string_view itself would leave
    // it dangling once the caller's string was destroyed. Copies of the std::function carry their
    // own copy of the string.
    return [lang = std::string(lang)](std::string_view key) {
        // The copy gives the caller an owned text. It matters most for an unknown key, where
        // text_for returns a view of the argument, which may be a temporary that ends with the
        // call.
        return std::string(text_for(lang, key));
    };
}

// A shortcut for texts with one number: for "Config Loaded: {} items" and 12 it passes the single
// value "12" on to fill. The value is unsigned, so a negative number would have to be turned into
// a string by the caller and go through fill itself.
std::string fill_count(std::string_view text, std::size_t value) {
    // The braces select the initializer_list overload of fill, which the language prefers to
    // building a vector. The list then holds a view of the temporary string from std::to_string;
    // that is valid because the temporary lives until the end of this return statement, after fill
    // has built its own result.
    return fill(text, {std::to_string(value)});
}

// Yields just the number with its ending, to be put into a text afterwards. For pos_time_through
// and 2, English gets "2nd" for "{} time through, measure", while Japanese gets "2" for "{}回目、小節".
// The language passed here must therefore be the one the text was looked up in.
std::string ordinal(std::string_view lang, std::int64_t n) {
    std::string number = std::to_string(n);
    // Tests for English and not for Japanese, so an unknown language also gets the plain number
    // instead of an English ending.
    if (lang != "en") {
        return number;  // Japanese counts with the text's own 目
    }
    // The ending depends on the last two digits: 112 leaves 12 here and 2 below. For a negative n
    // both remainders are zero or negative, so none of the special cases applies and the ending is
    // "th"; zero gives "0th" in the same way.
    const std::int64_t last_two = n % 100;
    const std::int64_t last = n % 10;
    // The numbers ending in 11, 12 and 13 must be caught before the last digit is looked at, or 11
    // would become "11st" and 112 would become "112nd". Testing last_two and not n itself makes
    // the rule hold in every hundred: 111 gives "111th", while 101 and 121 go on to the next line.
    if (last_two >= 11 && last_two <= 13) {
        return number + "th";
    }
    // Here the last digit alone decides: 21 gives "21st", 42 gives "42nd", 103 gives "103rd", and
    // 4, 10 or 20 fall through to "th". The parentheses are needed because + binds more tightly
    // than == and ?:.
    return number + (last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th");
}

// For a list of values written out at the call. The list holds views, so the strings behind them
// must last until the call returns; temporaries made inside the braces do. The result is a new
// string, and the text passed in is left as it was, which matters because it is usually a view
// into the constant table.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
    return sorvane::text::fill_placeholders(text, values);
}

// For a number of values known just at run time, which a braced list cannot express. The vector
// owns its strings, so the caller has no lifetimes to watch. Both overloads end in
// fill_placeholders, so a change to how marks are replaced belongs there and not in one of these
// two.
std::string fill(std::string_view text, const std::vector<std::string>& values) {
    return sorvane::text::fill_placeholders(text, values);
}

}  // namespace sorvane::texts
