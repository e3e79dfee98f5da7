# The byte offset, in KIVO-DOC.EXE, of the first line of the manual's chapter
# on converting text files: what "kivo /h" hands to the manual document.
set(KIVO_MANUAL ${CMAKE_SOURCE_DIR}/docs/MANUAL.TXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KIVO_MANUAL})
file(READ ${KIVO_MANUAL} kivo_manual_text)
string(FIND "${kivo_manual_text}" "\nChapter 2. Converting text files" kivo_topic_at)
if(kivo_topic_at EQUAL -1)
  message(FATAL_ERROR "docs/MANUAL.TXT has no line \"Chapter 2. Converting text files\"")
endif()
math(EXPR KIVO_MANUAL_TOPIC_OFFSET "${KIVO_TEXT_ORIGIN} + ${kivo_topic_at} + 1")
configure_file(${CMAKE_SOURCE_DIR}/cmake/manual_topic.h.in ${KIVO_GENERATED}/manual_topic.h @ONLY)
