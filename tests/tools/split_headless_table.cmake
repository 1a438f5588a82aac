# split_headless --table on an input that ends inside a quoted field: the
# parts are made (header on each), the warning goes to standard error, and
# the exit status is 0. Run by ctest with TOOL (the driver) and DIR (a
# folder of the test's own, made afresh).
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/open.csv" "h,i\r\na,1\r\n\"b\r\nc,2\r\n")
execute_process(COMMAND "${TOOL}" --method stream --lines 1 --table open.csv
                WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}, not 0: ${err}")
endif()
string(FIND "${err}" "第 3 行开始的引号一直没有闭合" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no warning of the open quote on standard error: '${err}'")
endif()
file(GLOB parts "${DIR}/open*.txt")
list(LENGTH parts count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "${count} parts, not 2")
endif()
# Without an open quote nothing is printed.
file(WRITE "${DIR}/closed.csv" "h,i\r\na,1\r\n\"b\r\nc\",2\r\n")
execute_process(COMMAND "${TOOL}" --method whole --lines 1 --table closed.csv
                WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "a closed table: exit status ${status}, standard error '${err}'")
endif()
file(REMOVE_RECURSE "${DIR}")
