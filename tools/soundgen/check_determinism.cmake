# Makes every sound twice, into two fresh folders, and checks that both runs
# decode to exactly the same samples (sox decodes each .ogg to raw floats).
# Run by ctest as the test sound_determinism; the variables come from its command.
foreach(var SOUNDGEN SOX WORK ABC2MIDI FLUIDSYNTH OGGENC SOUNDFONT TUNE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "check_determinism.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
foreach(run a b)
    execute_process(
        COMMAND ${SOUNDGEN} --out ${WORK}/${run}/sounds --work ${WORK}/${run}/work
                --abc2midi ${ABC2MIDI} --fluidsynth ${FLUIDSYNTH} --oggenc ${OGGENC}
                --soundfont ${SOUNDFONT} --tune ${TUNE}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "soundgen failed in run ${run}")
    endif()
endforeach()

execute_process(COMMAND ${SOUNDGEN} --list OUTPUT_VARIABLE names OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ";" names "${names}")
set(different)
foreach(name ${names})
    foreach(run a b)
        execute_process(
            COMMAND ${SOX} ${WORK}/${run}/sounds/${name}.ogg -t f32 ${WORK}/${run}/${name}.f32
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "sox cannot decode ${WORK}/${run}/sounds/${name}.ogg")
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/${name}.f32 ${WORK}/b/${name}.f32
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(APPEND different ${name})
    endif()
endforeach()
list(LENGTH names count)
if(count EQUAL 0)
    message(FATAL_ERROR "soundgen --list named no sounds")
endif()
if(different)
    message(FATAL_ERROR "two runs decoded to different samples: ${different}")
endif()
message(STATUS "${count} sounds decode to the same samples in both runs")
