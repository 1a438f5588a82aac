# split_headless --table on an input that ends inside a quoted field: the
# parts are made (header on each, the input's extension kept), the warning
# goes to standard error, and the exit status is 0. Then the warning of a
# part with more rows than a sheet of Excel holds, at its boundary. Run by ctest with TOOL (the driver) and DIR (a
# folder of the test's own, made afresh).

# A header and 1048576 records are 1048577 rows: one more than a sheet holds.
string(REPEAT "1\n" 1048577 rows)
file(WRITE "${DIR}/rows.csv" "${rows}")
foreach(lines IN ITEMS 1048576 1048575)
  execute_process(COMMAND "${TOOL}" --method stream --lines ${lines} --table --words rows.csv
                  WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
  string(FIND "${err}" "有的分卷超过了 1048576 行" at)
  if(NOT status EQUAL 0 OR (lines EQUAL 1048576 AND at EQUAL -1) OR (lines EQUAL 1048575 AND NOT at EQUAL -1))
    message(FATAL_ERROR "${lines} records a part: exit status ${status}, standard error '${err}'")
  endif()
endforeach()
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
file(GLOB parts "${DIR}/open?*.csv")  # not open.csv itself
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

# A header and 1048576 records are 1048577 rows: one more than a sheet holds.
string(REPEAT "1\n" 1048577 rows)
file(WRITE "${DIR}/rows.csv" "${rows}")
foreach(lines IN ITEMS 1048576 1048575)
  execute_process(COMMAND "${TOOL}" --method stream --lines ${lines} --table --words rows.csv
                  WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status ERROR_VARIABLE err)
  string(FIND "${err}" "有的分卷超过了 1048576 行" at)
  if(NOT status EQUAL 0 OR (lines EQUAL 1048576 AND at EQUAL -1) OR (lines EQUAL 1048575 AND NOT at EQUAL -1))
    message(FATAL_ERROR "${lines} records a part: exit status ${status}, standard error '${err}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${DIR}")
