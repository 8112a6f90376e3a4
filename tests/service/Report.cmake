quillmar_add_test(test_report ${CMAKE_CURRENT_LIST_DIR}/test_report.cpp)
quillmar_add_test(test_handover ${CMAKE_CURRENT_LIST_DIR}/test_handover.cpp)
