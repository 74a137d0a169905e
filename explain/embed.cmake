# Writes OUTPUT, a C++ source that holds the files SCRIPT and STYLE as the
# strings reportScript and reportStyle (explain/page.h).
# cmake -DSCRIPT=... -DSTYLE=... -DOUTPUT=... -P embed.cmake
file(READ ${SCRIPT} script)
file(READ ${STYLE} style)
foreach(text script style)
  string(FIND "${${text}}" ")relalg_embedded\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${text} holds the end of the string that embeds it")
  endif()
endforeach()
file(WRITE ${OUTPUT} "// Made from ${SCRIPT} and ${STYLE} when relalg-explain is built.\n")
file(APPEND ${OUTPUT} "#include \"explain/page.h\"\n\n")
file(APPEND ${OUTPUT} "const char* const reportScript = R\"relalg_embedded(")
file(APPEND ${OUTPUT} "${script}")
file(APPEND ${OUTPUT} ")relalg_embedded\";\n\nconst char* const reportStyle = R\"relalg_embedded(")
file(APPEND ${OUTPUT} "${style}")
file(APPEND ${OUTPUT} ")relalg_embedded\";\n")
