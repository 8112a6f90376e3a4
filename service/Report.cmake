target_sources(quillmar_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmOtchet.cpp ${CMAKE_CURRENT_LIST_DIR}/frmOtchet.h
  ${CMAKE_CURRENT_LIST_DIR}/frmPayServ.cpp ${CMAKE_CURRENT_LIST_DIR}/frmPayServ.h
)
