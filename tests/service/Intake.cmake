quillmar_add_test(test_earlier_clients ${CMAKE_CURRENT_LIST_DIR}/test_earlier_clients.cpp)
quillmar_add_test(test_intake ${CMAKE_CURRENT_LIST_DIR}/test_intake.cpp)
# The printed card is read back from a real PDF.
if(TARGET printhtml)
  add_dependencies(test_intake printhtml)
  target_compile_definitions(test_intake PRIVATE QUILLMAR_HAS_PRINTHTML=1)
endif()
