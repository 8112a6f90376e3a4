# The service order intake and its printed card.
target_sources(quillmar_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EarlierClients.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EarlierClients.h
  ${CMAKE_CURRENT_LIST_DIR}/EarlierClientsModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EarlierClientsModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ServiceCard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServiceCard.h
)
target_sources(quillmar_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmNewServ.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmNewServ.h
)
