# Installs the build into a staging prefix, then builds and runs a program
# outside the tree against the installed package twice: with the flags of
# pkg-config and through find_package(tova_api).
set(stage ${BUILD}/package-stage)
file(REMOVE_RECURSE ${stage})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("installing" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage})
file(GLOB_RECURSE pc_files ${stage}/*/lumo_api.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)

set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run("pkg-config" pkg-config --cflags --libs lumo_api tova_api)
separate_arguments(flags UNIX_COMMAND "${output}")
run("pkg-config libdir" pkg-config --variable=libdir lumo_api)
string(STRIP "${output}" libdir)
run("compiling with pkg-config" ${CC} -std=c99 -Wall -Werror -pedantic ${SOURCE_DIR}/consumer.c ${flags}
    -Wl,-rpath,${libdir} -o ${stage}/consumer_pkg_config)
run("the program built with pkg-config" ${stage}/consumer_pkg_config)

run("configuring with find_package" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${stage}/consumer -G Ninja
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_PREFIX_PATH=${stage})
run("building with find_package" ${CMAKE_COMMAND} --build ${stage}/consumer)
run("the program built with find_package" ${stage}/consumer/consumer)
