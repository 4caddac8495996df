# Fails when the shared library exports a name outside TOVA_ / pel_, or misses
# one of the exports listed here.
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(bad "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [TDBRVW] (.+)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^(TOVA_|pel_)")
      list(APPEND bad "${name}")
    endif()
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "unexpected exports: ${bad}")
endif()

set(required TOVA_open_book TOVA_close_book TOVA_open_sheet TOVA_open_sheet2 TOVA_sheet_num TOVA_sheet_name
    TOVA_put_cell TOVA_put_values TOVA_put_variable TOVA_write_row TOVA_read_file TOVA_sheet_hyperlink
    TOVA_external_hyperlink TOVA_put_image_memory TOVA_error_code TOVA_error_mesg TOVA_version TOVA_help
    TOVA_debug TOVA_free_book TOVA_set_property TOVA_open_datasource TOVA_paste_datasource
    TOVA_close_datasource TOVA_swap_book pel_file_type pel_zip_on_memory TOVA_cell_name TOVA_cell_range
    TOVA_is_cell TOVA_is_range TOVA_row_num TOVA_column_num TOVA_is_property
    TOVA_get_cell TOVA_get_format_cell TOVA_get_cells TOVA_search)
set(missing "")
foreach(name IN LISTS required)
  if(NOT symbols MATCHES "[0-9a-f]+ T ${name}\n")
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing exports: ${missing}")
endif()
