# Plays the sample score with the headless player and checks what it prints and sends.

function(expect_same actual expected what)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what} differs.\n--- expected ---\n${expected}\n--- actual ---\n${actual}")
    endif()
endfunction()

# The sample score as ${WORK_DIR}/NAME.xlsx with texts of its cells replaced: the arguments
# after the name go in pairs, a text and the one that takes its place.
function(edited_sample name)
    set(dir ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${dir})
    file(ARCHIVE_EXTRACT INPUT ${WORKBOOK} DESTINATION ${dir})
    file(READ ${dir}/xl/sharedStrings.xml strings)
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs from to)
        string(REPLACE "<t>${from}</t>" "<t>${to}</t>" strings "${strings}")
    endwhile()
    file(WRITE ${dir}/xl/sharedStrings.xml "${strings}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${WORK_DIR}/${name}.xlsx --format=zip
            "[Content_Types].xml" _rels docProps xl
        WORKING_DIRECTORY ${dir})
endfunction()

# The log, in both languages.
foreach(lang jp en)
    execute_process(COMMAND ${PLAYER} --lang ${lang} ${WORKBOOK} "Ode to Joy"
        OUTPUT_VARIABLE log ERROR_VARIABLE outcome RESULT_VARIABLE status)
    expect_same("${status}" "0" "The exit status (${lang})")
    file(READ ${EXPECTED_DIR}/ode_to_joy.${lang}.log expected)
    expect_same("${log}" "${expected}" "The ${lang} log")
endforeach()
expect_same("${outcome}" "Config Loaded: 28 items\n" "The row map's outcome on standard error")

# Every message with its time on the simulated clock.
execute_process(COMMAND ${PLAYER} --trace ${WORK_DIR}/ode_to_joy.trace ${WORKBOOK} "Ode to Joy"
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status}" "0" "The exit status with a trace")
file(READ ${WORK_DIR}/ode_to_joy.trace trace)
file(READ ${EXPECTED_DIR}/ode_to_joy.trace expected)
expect_same("${trace}" "${expected}" "The trace")

# Usage errors, a missing sheet and an unreadable workbook exit with 2 and say why.
foreach(args "--speed;fast;${WORKBOOK};Ode to Joy" "--speed;inf;${WORKBOOK};Ode to Joy"
             "--speed;nan;${WORKBOOK};Ode to Joy" "${WORKBOOK};No such sheet"
             "${EXPECTED_DIR}/ode_to_joy.jp.log;Ode to Joy" "${WORKBOOK}")
    execute_process(COMMAND ${PLAYER} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err
        RESULT_VARIABLE status)
    expect_same("${status}" "2" "The exit status of: ${args}")
    expect_same("${out}" "" "Standard output of: ${args}")
    if(NOT err MATCHES "Error: ")
        message(FATAL_ERROR "No \"Error: \" line for: ${args}\n${err}")
    endif()
endforeach()

# Times are rounded to the nearest microsecond: at 0.675 times the speed, a step lasts 8/9 s.
execute_process(COMMAND ${PLAYER} --speed 0.675 --max-columns 3 --trace ${WORK_DIR}/rounded.trace
        ${WORKBOOK} "Ode to Joy"
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status}" "0" "The exit status at 0.675 times the speed")
file(STRINGS ${WORK_DIR}/rounded.trace rounded REGEX "^0\\.88888" LIMIT_COUNT 1)
expect_same("${rounded}" "0.888889 80 42 40" "The first message 8/9 s in")

# Numbers beyond a setting's bounds are taken at the bound: the highest transposition
# sends the keyboard's top note, the loudest volume is 127 and a start far beyond the end
# plays nothing.
foreach(case "--transpose;9223372036854775807;90 6C 50" "--volume;1e300;90 42 7F"
             "--volume;-5;90 42 00" "--transpose;-1e40;90 15 50")
    list(POP_BACK case expected)
    execute_process(COMMAND ${PLAYER} ${case} --max-columns 1 --trace ${WORK_DIR}/bound.trace
            ${WORKBOOK} "Ode to Joy"
        OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
    expect_same("${status}" "0" "The exit status with ${case}")
    file(STRINGS ${WORK_DIR}/bound.trace first_note REGEX " 90 " LIMIT_COUNT 1)
    string(FIND "${first_note}" " " after_time)
    string(SUBSTRING "${first_note}" ${after_time} -1 first_note)
    expect_same("${first_note}" " ${expected}" "The first Note On with ${case}")
endforeach()
execute_process(COMMAND ${PLAYER} --lang en --start 99999999999999999999 ${WORKBOOK} "Ode to Joy"
    OUTPUT_VARIABLE log ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status};${log}" "0;--- Playback Started ---\n--- Playback Finished ---\n"
    "A start beyond the end")

# A piece that never ends: the sample score with its D.S. al Coda made a D.C. and its To
# Coda taken away.
edited_sample(endless "D.S. al Coda" "D.C." "To Coda" "-")
set(endless ${WORK_DIR}/endless.xlsx)

# --max-columns stops it after so many played columns, as Stop does.
execute_process(COMMAND ${PLAYER} --lang en --max-columns 5 --trace ${WORK_DIR}/limited.trace
        ${endless} "Ode to Joy"
    OUTPUT_VARIABLE log ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status}" "0" "The exit status with --max-columns")
expect_same("${log}" "--- Playback Started ---
[1:1] R_1:F#4 L_1:D2 L_2:D3 L_3:F#3 L_4:A3
[1:3] R_1:F#4
[1:5] R_1:G4
--- Playback Finished ---
" "The log of five columns")
# The fifth column strikes its note, and the stop then releases it and the held chord.
execute_process(COMMAND tail -n 6 ${WORK_DIR}/limited.trace OUTPUT_VARIABLE last_messages)
expect_same("${last_messages}" "1.200000 90 43 50
1.200000 80 43 40
1.200000 80 26 40
1.200000 80 32 40
1.200000 80 36 40
1.200000 80 39 40
" "The messages of the fifth column")

# SIGTERM and SIGINT stop it as Stop does: every sounding note released, the end message,
# and 128 and the signal's number as the exit status.
foreach(case "TERM;143" "INT;130")
    list(GET case 0 signal)
    list(GET case 1 expected_status)
    execute_process(COMMAND sh -c "\"$0\" --lang en --trace \"$1\" \"$2\" 'Ode to Joy' >\"$3\" &
            pid=$!; sleep 0.3; kill -${signal} $pid; wait $pid"
            ${PLAYER} ${WORK_DIR}/signal.trace ${endless} ${WORK_DIR}/signal.log
        ERROR_QUIET RESULT_VARIABLE status)
    expect_same("${status}" "${expected_status}" "The exit status after SIG${signal}")
    execute_process(COMMAND tail -n 1 ${WORK_DIR}/signal.log OUTPUT_VARIABLE last_line)
    expect_same("${last_line}" "--- Playback Finished ---\n" "The last line after SIG${signal}")
    # After the stop no note is left sounding: every Note On has met its Note Off.
    execute_process(COMMAND awk "$2 == \"90\" { on[$3]++; ons++ }
            $2 == \"80\" && on[$3] > 0 { on[$3]-- }
            END { for (key in on) if (on[key] > 0) print key; if (ons == 0) print \"no note\" }"
            ${WORK_DIR}/signal.trace
        OUTPUT_VARIABLE sounding)
    expect_same("${sounding}" "" "The notes sounding after SIG${signal}")
endforeach()

# A run that ends with "Error: " exits with 3: here a tempo that is no number.
edited_sample(bad_tempo "4=100" "4=fast")
set(bad_tempo ${WORK_DIR}/bad_tempo.xlsx)
execute_process(COMMAND ${PLAYER} --lang en --trace ${WORK_DIR}/failed_run.trace ${bad_tempo}
        "Ode to Joy"
    OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status}" "3" "The exit status of a failed run")
if(NOT out MATCHES "Error: The tempo \"4=fast\"")
    message(FATAL_ERROR "No \"Error: \" line for the failed run:\n${out}")
endif()

# Options that no run could honour are usage errors that say why, before anything plays:
# an instrument of neither language (naming the ten), a speed that is not above 0, a loop
# end below 1 or one the run never reaches, an output that is none of them or one with no
# real time to play in.
foreach(case "--instrument;999;is none of the instruments: \"Piano\", \"E.Piano\""
             "--speed;0;--speed needs a speed above 0" "--speed;-1;--speed needs a speed above 0"
             "--loop-to;0;--loop-to needs a measure of 1 or more"
             "--loop-to;-1;--loop-to needs a measure of 1 or more"
             "--loop-to;17;a run from measure 1 never reaches measure 17"
             "--loop-to;99999999999999999999;never reaches measure 9000000000000000000"
             "--output;no-such-device;--output names no output no-such-device"
             "--output;synth;--clock;virtual;--output plays on the real clock"
             "--output;none;--notes;--output goes without --check, --notes and the exports")
    list(POP_BACK case reason)
    execute_process(COMMAND ${PLAYER} --lang en ${case} ${WORKBOOK} "Ode to Joy"
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    expect_same("${status};${out}" "2;" "The exit status and output of ${case}")
    string(FIND "${err}" "Error: " error_at)
    string(FIND "${err}" "${reason}" reason_at)
    if(error_at EQUAL -1 OR reason_at EQUAL -1)
        message(FATAL_ERROR "No \"Error: \" line saying \"${reason}\" for ${case}:\n${err}")
    endif()
endforeach()

# --list-outputs names what --output takes: the built-in synthesizer first, none last.
execute_process(COMMAND ${PLAYER} --list-outputs
    OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE status)
string(REGEX MATCH "^synth\n(.*\n)?none\n$" listed "${out}")
expect_same("${status};${listed}" "0;${out}" "--list-outputs")

# The workbook being read is never the file an export writes, under any name.
set(self ${WORK_DIR}/self.xlsx)
file(COPY_FILE ${WORKBOOK} ${self})
file(CREATE_LINK ${self} ${WORK_DIR}/self_link.mid SYMBOLIC)
file(SHA256 ${self} before)
foreach(target ${self} ${WORK_DIR}/self_link.mid)
    execute_process(COMMAND ${PLAYER} --lang en --export-midi ${target} ${self} "Ode to Joy"
        OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE status)
    file(SHA256 ${self} after)
    expect_same("${status};${after}" "3;${before}" "The workbook after an export onto ${target}")
    if(NOT out MATCHES "cannot write ${target}: it is a file being read")
        message(FATAL_ERROR "The export onto ${target} does not say why it wrote nothing:\n${out}")
    endif()
endforeach()

# The practice tools. A muted hand leaves the log, and a loop without a trace keeps no time,
# so it plays a single pass.
execute_process(COMMAND ${PLAYER} --lang en --mute L --loop-to 1 ${WORKBOOK} "Ode to Joy"
    OUTPUT_VARIABLE log ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status};${log}" "0;--- Playback Started ---
[1:1] R_1:F#4
[1:3] R_1:F#4
[1:5] R_1:G4
[1:7] R_1:A4
Without real time the loop is not repeated
--- Playback Finished ---
" "A single pass of a loop with the left hand muted")
# On the simulated clock a traced loop would never end: it needs --max-columns.
execute_process(COMMAND ${PLAYER} --loop-to 2 --trace ${WORK_DIR}/loop.trace ${WORKBOOK}
        "Ode to Joy"
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status}" "2" "The exit status of an endless traced loop")
# The count-in clicks on channel 10 before the first note, a measure earlier.
execute_process(COMMAND ${PLAYER} --count-in --max-columns 2 --trace ${WORK_DIR}/count_in.trace
        ${WORKBOOK} "Ode to Joy"
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
file(STRINGS ${WORK_DIR}/count_in.trace clicks REGEX " 99 25 ")
list(GET clicks 0 first_click)
file(STRINGS ${WORK_DIR}/count_in.trace first_note REGEX " 90 " LIMIT_COUNT 1)
expect_same("${status};${first_click}" "0;0.000000 99 25 6E" "The first click")
if(NOT first_note MATCHES "^2\\.401000 90 ")
    message(FATAL_ERROR "The first note does not follow the count-in's measure: ${first_note}")
endif()
