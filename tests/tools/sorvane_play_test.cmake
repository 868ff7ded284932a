# Plays the sample score with the headless player and checks what it prints and sends.

function(expect_same actual expected what)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what} differs.\n--- expected ---\n${expected}\n--- actual ---\n${actual}")
    endif()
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
foreach(args "--speed;fast;${WORKBOOK};Ode to Joy" "${WORKBOOK};No such sheet"
             "${EXPECTED_DIR}/ode_to_joy.jp.log;Ode to Joy" "${WORKBOOK}")
    execute_process(COMMAND ${PLAYER} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err
        RESULT_VARIABLE status)
    expect_same("${status}" "2" "The exit status of: ${args}")
    expect_same("${out}" "" "Standard output of: ${args}")
    if(NOT err MATCHES "Error: ")
        message(FATAL_ERROR "No \"Error: \" line for: ${args}\n${err}")
    endif()
endforeach()

# A run that ends with "Error: " exits with 3: here an instrument the output does not know.
execute_process(COMMAND ${PLAYER} --instrument "No such instrument"
    --trace ${WORK_DIR}/failed_run.trace ${WORKBOOK} "Ode to Joy"
    OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE status)
expect_same("${status}" "3" "The exit status of a failed run")
if(NOT out MATCHES "Error: unknown instrument")
    message(FATAL_ERROR "No \"Error: \" line for the failed run:\n${out}")
endif()
