# Runs kivo on the manual with nothing to read from standard input and its
# messages in kivo.log, in the current directory; fails unless the document
# was made.  cmake -DKIVO=<kivo> -P make_manual_document.cmake
execute_process(
  COMMAND ${KIVO} MANUAL.TXT KIVO-DOC.EXE
  INPUT_FILE /dev/null
  OUTPUT_FILE kivo.log
  RESULT_VARIABLE kivo_result)
file(READ kivo.log kivo_messages)
if(NOT kivo_result EQUAL 0 OR NOT EXISTS KIVO-DOC.EXE OR NOT kivo_messages MATCHES "File copied\\.")
  message(FATAL_ERROR "kivo did not make KIVO-DOC.EXE (status ${kivo_result}):\n${kivo_messages}")
endif()
