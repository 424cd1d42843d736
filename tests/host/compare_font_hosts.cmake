# PROGRAM: font_host. Both hosts must pass their own checks and print the same fonts.
foreach(mode gui core)
  execute_process(COMMAND ${PROGRAM} ${mode} OUTPUT_VARIABLE out_${mode} ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${mode} host failed (${rc}): ${err}")
  endif()
endforeach()
if(NOT out_gui MATCHES "font 2 ")
  message(FATAL_ERROR "the font list holds no installed family:\n${out_gui}")
endif()
if(NOT out_gui STREQUAL out_core)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fonts_gui.txt "${out_gui}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fonts_core.txt "${out_core}")
  message(FATAL_ERROR "the hosts' fonts differ: see fonts_gui.txt and fonts_core.txt in "
                      "${CMAKE_CURRENT_BINARY_DIR}")
endif()
