# The account with the external services and its payments.
target_sources(quillmar_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Liabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Liabilities.h
)
target_sources(quillmar_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/srTransact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/srTransact.h
)
