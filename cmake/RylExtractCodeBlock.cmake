# Script mode (cmake -P): writes the fenced code block of a Markdown file whose first line is
# MARKER to OUTPUT, rewriting OUTPUT only when the block changed. Arguments: SOURCE, MARKER,
# OUTPUT. A file without such a block, or whose block is not closed, fails the build.
file(READ "${SOURCE}" text)
string(FIND "${text}" "```cpp\n${MARKER}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: no code block beginning with '${MARKER}'")
endif()
math(EXPR start "${start} + 7")
string(SUBSTRING "${text}" ${start} -1 rest)
string(FIND "${rest}" "\n```" end)
if(end EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: the code block beginning with '${MARKER}' is not closed")
endif()
math(EXPR end "${end} + 1")
string(SUBSTRING "${rest}" 0 ${end} block)
file(WRITE "${OUTPUT}.new" "${block}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
