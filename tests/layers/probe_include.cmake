# Compiles a file that holds one include, with the include folders that a
# layer's own files are built with, and checks the outcome: EXPECT "refused"
# passes only when the header is not found, EXPECT "seen" only when the file
# compiles. Run by CTest: cmake -DLAYER=FILE -DHEADER=NAME -DEXPECT=... -P this.
include(${LAYER})  # CXX, INCLUDES, WORK_DIR, LAYER_NAME

set(flags)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags "-I${dir}")
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" stem)
set(probe ${WORK_DIR}/probe_${stem}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${probe}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(EXPECT STREQUAL "seen")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${LAYER_NAME} layer should see \"${HEADER}\":\n${err}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(rc EQUAL 0)
    message(FATAL_ERROR "the ${LAYER_NAME} layer can include \"${HEADER}\"")
  endif()
  # GCC says "NAME: No such file or directory", clang "'NAME' file not found".
  string(FIND "${err}" "${HEADER}: No such file or directory" at_gcc)
  string(FIND "${err}" "'${HEADER}' file not found" at_clang)
  if(at_gcc EQUAL -1 AND at_clang EQUAL -1)
    message(FATAL_ERROR "the probe of \"${HEADER}\" failed, but not for a missing header:\n${err}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be seen or refused")
endif()
