# Converts the help project's contents, index and project file in STAGE from
# UTF-8 to GBK, the code page help viewers assume for Simplified Chinese.
foreach(name toc.hhc index.hhk help.hhp)
  set(file ${STAGE}/${name})
  file(READ ${file} text)
  string(REPLACE "charset=utf-8" "charset=gb2312" text "${text}")
  file(WRITE ${file}.utf8 "${text}")
  execute_process(COMMAND ${ICONV} -f UTF-8 -t GBK ${file}.utf8
                  OUTPUT_FILE ${file} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot convert ${name} to GBK")
  endif()
  file(REMOVE ${file}.utf8)
endforeach()
