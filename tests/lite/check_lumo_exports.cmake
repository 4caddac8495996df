# Fails unless the library exports exactly its eighteen functions, needs
# libtova_api by name and finds it beside itself.
set(expected cell_name cell_range column_num error_code error_mesg get_cell get_format_cell open_book open_sheet
    open_sheet2 open_template put_values read_book row_num save_book scrap_book sheet_name sheet_num)
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" lines "${symbols}")
set(exported "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exports differ: ${exported}")
endif()

execute_process(COMMAND readelf -d ${LIB} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT dynamic MATCHES "NEEDED[^\n]*\\[libtova_api\\.so\\.2\\]" OR NOT dynamic MATCHES "(RUNPATH|RPATH)[^\n]*\\[\\$ORIGIN\\]")
  message(FATAL_ERROR "libtova_api is not linked by import with an $ORIGIN run path:\n${dynamic}")
endif()
