target_sources(quillmar_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AmountInWords.h
  ${CMAKE_CURRENT_LIST_DIR}/AmountInWords.cpp
)
