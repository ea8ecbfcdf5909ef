# Writes the man page OUTPUT (and OUTPUT.gz) of PROGRAM from what the program prints itself:
# the synopsis and description from --help, the version from --version and, for kerumo-cli,
# one section a command from `kerumo-cli help COMMAND`. The page cannot drift from --help.

# A sanitizer build's leak report at exit would fail the build.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")

# Shown as printed: backslashes and minus signs escaped, no line taken as a request.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  string(REGEX REPLACE "^\n" "" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${version}" version)
# The synopsis is the first line and the indented lines that go on with it.
string(REGEX MATCH "^[^\n]*\n( [^\n]*\n)*" synopsis "${help}")
string(LENGTH "${synopsis}" end)
string(SUBSTRING "${help}" ${end} -1 description)
string(REGEX REPLACE "^\n+" "" description "${description}")
if(synopsis MATCHES "^usage: ")
  string(REPLACE "\n       " "\n" synopsis "${synopsis}")
endif()
string(REGEX REPLACE "^(usage|使い方): *" "" synopsis "${synopsis}")
roff_text(synopsis "${synopsis}")
roff_text(description "${description}")

string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" name "${NAME}")
# Honours SOURCE_DATE_EPOCH, for a package built twice alike.
string(TIMESTAMP date "%Y-%m-%d" UTC)
set(page ".TH \"${title}\" 1 \"${date}\" \"${version}\" \"User Commands\"\n.SH NAME\n")
if(NAME STREQUAL "kerumo-cli")
  string(APPEND page "${name} \\- check, time and split NC part programs without windows\n")
else()
  string(APPEND page "${name} \\- check, time and split NC part programs (ケルモ)\n")
endif()
string(APPEND page ".SH SYNOPSIS\n${synopsis}.SH DESCRIPTION\n${description}")
if(NAME STREQUAL "kerumo-cli")
  string(APPEND page ".SH COMMANDS\n")
  # The commands are the words of the overview's list of commands.
  string(REGEX MATCHALL "\n  [a-z]+  " lines "${help}")
  foreach(line ${lines})
    string(STRIP "${line}" command)
    execute_process(COMMAND ${PROGRAM} help ${command} OUTPUT_VARIABLE text
      COMMAND_ERROR_IS_FATAL ANY)
    roff_text(text "${text}")
    string(APPEND page ".SS ${command}\n${text}")
  endforeach()
  string(APPEND page ".SH SEE ALSO\n.BR kerumo (1)\n")
else()
  string(APPEND page ".SH SEE ALSO\n.BR kerumo\\-cli (1)\n")
endif()
file(WRITE ${OUTPUT} "${page}")
execute_process(COMMAND ${GZIP} -9nkf ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
