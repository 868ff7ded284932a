#include "texts/interface_texts.h"

#include <array>

namespace sorvane::texts {

namespace {

struct TextEntry {
    std::string_view key;
    std::string_view jp;
    std::string_view en;
};

constexpr std::array<TextEntry, 47> TEXTS = {{
    {"title", "Sorvane", "Sorvane"},
    {"main_label", "Sorvane", "Sorvane"},
    {"btn_load", "譜面ファイル読み込み", "Load Sheet File"},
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
}};

// A missing translation would show the bare key in one language only, and a repeated key
// would hide its second text: both are caught here rather than on screen.
constexpr bool every_key_once_in_both_languages() {
    for (std::size_t at = 0; at < TEXTS.size(); ++at) {
        if (TEXTS[at].key.empty() || TEXTS[at].jp.empty() || TEXTS[at].en.empty()) {
            return false;
        }
        for (std::size_t other = at + 1; other < TEXTS.size(); ++other) {
            if (TEXTS[other].key == TEXTS[at].key) {
                return false;
            }
        }
    }
    return true;
}
static_assert(every_key_once_in_both_languages());

}  // namespace

std::string_view text_for(std::string_view lang, std::string_view key) {
    if (lang != "jp" && lang != "en") {
        return key;
    }
    for (const TextEntry& entry : TEXTS) {
        if (entry.key == key) {
            return lang == "jp" ? entry.jp : entry.en;
        }
    }
    return key;
}

std::string fill_count(std::string_view text, std::size_t value) {
    std::string filled(text);
    const auto at = filled.find("{}");
    if (at != std::string::npos) {
        filled.replace(at, 2, std::to_string(value));
    }
    return filled;
}

}  // namespace sorvane::texts
