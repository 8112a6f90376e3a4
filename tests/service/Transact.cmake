quillmar_add_test(test_transact ${CMAKE_CURRENT_LIST_DIR}/test_transact.cpp)
