# Run at install time: copies the DLLs that the given programs and plugins import, and
# those that these import in turn, from the given folders into the destination. What is
# not found there is Windows' own, except a Qt or runtime DLL, which would leave a
# program that does not start.
#   KERUMO_BINARIES  programs and plugins   KERUMO_DLL_FOLDERS  where the DLLs are
#   KERUMO_OBJDUMP   reads the imports      KERUMO_DLL_DESTINATION
set(queue ${KERUMO_BINARIES})
set(found "")
while(queue)
  list(POP_FRONT queue binary)
  execute_process(COMMAND ${KERUMO_OBJDUMP} -p ${binary} OUTPUT_VARIABLE imports
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${KERUMO_OBJDUMP} cannot read ${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${imports}")
  foreach(entry ${names})
    string(REGEX REPLACE "^DLL Name: " "" name "${entry}")
    set(path "")
    foreach(folder ${KERUMO_DLL_FOLDERS})
      if(EXISTS ${folder}/${name})
        set(path ${folder}/${name})
        break()
      endif()
    endforeach()
    if(path)
      list(FIND found ${path} index)
      if(index EQUAL -1)
        list(APPEND found ${path})
        list(APPEND queue ${path})
      endif()
    elseif(name MATCHES "^([Qq][Tt]6|[Ll][Ii][Bb])")
      message(FATAL_ERROR "${binary} imports ${name}, not found in ${KERUMO_DLL_FOLDERS}")
    endif()
  endforeach()
endwhile()
file(INSTALL ${found} DESTINATION ${KERUMO_DLL_DESTINATION})
