# Writes the manual page of quorvelctl from its own --help texts, so that the page says what
# the binary does; the sections every page of ours shares come from resources/man/.
# cmake -DQUORVELCTL=path -DVERSION=x.y.z -DDATE=yyyy-mm-dd -DSHARED=dir -DOUT=quorvelctl.1 -P ManPage.cmake
cmake_minimum_required(VERSION 3.25)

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

# A help text as filled roff, so that the page wraps at any width: usage lines become a
# hanging paragraph whose bracketed groups never break, "TAG  text" rows (options, targets,
# words) tagged paragraphs with their indented continuation lines, other lines filled text.
function(quorvel_help_roff var help)
  quorvel_roff(help "${help}")
  # Lines one by one: a list needs its semicolons guarded first.
  string(REPLACE ";" "\\;" help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  set(out "")
  set(mode "")       # usage, row, text
  set(rowIndent -1)  # the indentation of the row being continued
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^ +" lead "${line}")
    string(LENGTH "${lead}" indent)
    string(STRIP "${line}" body)
    if(body STREQUAL "")
      if(NOT mode STREQUAL "")
        string(APPEND out ".PP\n")
      endif()
      set(mode "")
      set(rowIndent -1)
    elseif(body MATCHES "^[Uu]sage: (.*)$" OR (mode STREQUAL "usage" AND indent GREATER 4))
      if(body MATCHES "^[Uu]sage: (.*)$")
        set(body "${CMAKE_MATCH_1}")
      endif()
      # Spaces inside [...] are unbreakable, so that an option never parts from its value.
      set(kept "")
      set(depth 0)
      string(LENGTH "${body}" n)
      math(EXPR last "${n} - 1")
      foreach(i RANGE 0 ${last})
        string(SUBSTRING "${body}" ${i} 1 c)
        if(c STREQUAL "[")
          math(EXPR depth "${depth} + 1")
        elseif(c STREQUAL "]")
          math(EXPR depth "${depth} - 1")
        elseif(c STREQUAL " " AND depth GREATER 0)
          set(c "\\ ")
        endif()
        string(APPEND kept "${c}")
      endforeach()
      # A usage line of its own starts with the program's name; others continue the one before.
      if(kept MATCHES "^quorvelctl")
        string(APPEND out ".HP 4\n")
      endif()
      string(APPEND out "${kept}\n")
      set(mode "usage")
    elseif(rowIndent GREATER_EQUAL 0 AND indent GREATER rowIndent)
      string(APPEND out "${body}\n")
    elseif(line MATCHES "^( *)([^ ]+( [^ ]+)*)   *([^ ].*)$")
      string(APPEND out ".TP\n.B ${CMAKE_MATCH_2}\n${CMAKE_MATCH_4}\n")
      set(mode "row")
      set(rowIndent ${indent})
    else()
      if(mode STREQUAL "row" OR mode STREQUAL "usage")
        string(APPEND out ".PP\n")
      elseif(indent GREATER 0 AND mode STREQUAL "text")
        string(APPEND out ".br\n")
      endif()
      string(APPEND out "${body}\n")
      set(mode "text")
      set(rowIndent -1)
    endif()
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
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
  quorvel_help_roff(help "${help}")
  quorvel_roff(summary "${summary}")
  string(APPEND commands ".SS ${name}\n${summary}.\n")
  if(help)
    string(APPEND commands ".PP\n${help}")
  endif()
endforeach()

# The general part of the usage text after the table: the options and the exit status.
string(REGEX REPLACE "^.*\n\n'" "'" general "${usage}")
quorvel_help_roff(general "${general}")

file(READ "${SHARED}/files.roff" files)
file(READ "${SHARED}/environment.roff" environment)
file(WRITE "${OUT}" ".TH QUORVELCTL 1 \"${DATE}\" \"Quorvel ${VERSION}\" \"User Commands\"
.nh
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
.br
.B quorvelctl
.BR \\-h | \\-\\-help | \\-V | \\-\\-version
.SH DESCRIPTION
.B quorvelctl
formats clock texts, lists time zones, prints localised texts, exports and imports the
settings as .reg text, draws clocks and calendars to PNG files, synchronises the clock
with time servers and asks the running program for its actions, on the settings that
Quorvel itself uses.
.PP
${general}.SH OPTIONS
.TP
.BR \\-h \", \" \\-\\-help
print the usage, or with a command its own usage, on standard output.
.TP
.BR \\-V \", \" \\-\\-version
print the version.
.PP
The options of each command follow it in COMMANDS.
.SH COMMANDS
${commands}.SH EXIT STATUS
.TP
.B 0
success (sync: a time difference was found; format \\-\\-follow: its reader went away).
.TP
.B 1
the operation failed: a damaged, busy or read\\-only store, a key not found, no server
answered, a language file with problems, Quorvel not running for action.
.TP
.B 2
usage error, or a file that cannot be read or written.
.TP
.B 3
sync now: the clock could not be set.
.TP
.BR 126 \", \" 127
quorvelctl\\-helper cannot be run, or is missing.
${files}${environment}.SH SEE ALSO
.BR quorvel (1),
.BR quorvel\\-tray (1)
")
