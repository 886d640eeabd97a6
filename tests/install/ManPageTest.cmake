# cmake -DQUORVELCTL=path -DMANPAGE=quorvelctl.1 [-DGROFF=path] -P ManPageTest.cmake: the
# manual page has a section for every command that 'quorvelctl --help' lists, and groff
# formats it without a warning.
execute_process(COMMAND ${QUORVELCTL} --help OUTPUT_VARIABLE usage COMMAND_ERROR_IS_FATAL ANY)
file(READ "${MANPAGE}" page)
string(REGEX MATCHALL "\n  [a-z]+  " rows "${usage}")
if(NOT rows)
  message(FATAL_ERROR "'quorvelctl --help' lists no commands")
endif()
foreach(row IN LISTS rows)
  string(STRIP "${row}" name)
  string(FIND "${page}" "\n.SS ${name}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${MANPAGE} has no section for the command '${name}'")
  endif()
endforeach()

if(GROFF)
  execute_process(COMMAND ${GROFF} -man -ww -z "${MANPAGE}" ERROR_VARIABLE warnings COMMAND_ERROR_IS_FATAL ANY)
  if(warnings)
    message(SEND_ERROR "groff: ${warnings}")
  endif()
endif()
