# Writes the manual page of quorvelctl from its own --help texts, so that the page says what
# the binary does. cmake -DQUORVELCTL=path -DVERSION=x.y.z -DOUT=quorvelctl.1 -P ManPage.cmake

# Runs quorvelctl with ARGN; the help text (empty when the command refuses --help) in var.
function(quorvel_help var)
  execute_process(COMMAND ${QUORVELCTL} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    set(text "")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Text as roff: backslashes and minus signs escaped, control characters at line starts guarded.
# Whole-text replaces, since help texts hold semicolons that a CMake list would split on.
function(quorvel_roff var text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE "\n." "\n\\&." text "\n${text}")
  string(REPLACE "\n'" "\n\\&'" text "${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

quorvel_help(usage --help)
string(REGEX MATCHALL "\n  [a-z]+  +[^\n]+" rows "${usage}")
if(NOT rows)
  message(FATAL_ERROR "${QUORVELCTL} --help lists no commands")
endif()

set(commands "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\n  ([a-z]+)  +(.*)$" "\\1" name "${row}")
  string(REGEX REPLACE "^\n  ([a-z]+)  +(.*)$" "\\2" summary "${row}")
  quorvel_help(help ${name} --help)
  quorvel_roff(help "${help}")
  quorvel_roff(summary "${summary}")
  string(APPEND commands ".SS ${name}\n${summary}.\n")
  if(help)
    string(APPEND commands ".PP\n.nf\n${help}.fi\n")
  endif()
endforeach()

string(TIMESTAMP year "%Y")
file(WRITE "${OUT}" ".TH QUORVELCTL 1 \"${year}\" \"Quorvel ${VERSION}\" \"User Commands\"
.SH NAME
quorvelctl \\- command\\-line companion of the Quorvel desktop clock
.SH SYNOPSIS
.B quorvelctl
.I COMMAND
.RI [ OPTIONS ]
.br
.B quorvelctl
.I COMMAND
.B \\-\\-help
.SH DESCRIPTION
.B quorvelctl
formats clock texts, lists time zones, prints localised texts, exports and imports the
settings as .reg text, draws clocks and calendars to PNG files and synchronises the clock
with time servers, on the settings that Quorvel itself uses.
.SH COMMANDS
${commands}.SH FILES
.TP
.I ../share/quorvel/
beside the folder of the program: skins (Images/) and language files (*.lng).
.TP
.I $XDG_STATE_HOME/quorvel/events.log
the event log.
.SH ENVIRONMENT
.TP
.B QUORVEL_PROXY_PASSWORD
the password for the proxy of
.BR \"quorvelctl sync \\-\\-proxy\" .
.TP
.B QUORVEL_NTS_CA
a PEM file of certificate authorities trusted beside the system's for the certificates of
NTS servers
.RB ( nts://HOST[:PORT] ).
")
