# Puts the options the program writes from its command table into the man
# page, at the comment that marks their place. Run by the build:
# cmake -DTEMPLATE=... -DOPTIONS=... -DOUT=... -P ManPage.cmake
file(READ ${TEMPLATE} page)
file(READ ${OPTIONS} options)
string(FIND "${page}" "COMMAND-TABLE-OPTIONS\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no place for the options")
endif()
string(REPLACE "COMMAND-TABLE-OPTIONS\n" "\n${options}" page "${page}")
file(WRITE ${OUT} "${page}")
