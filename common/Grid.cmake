# The data grid shared by every register and list: its model, sorting, layout and
# spreadsheet writing have no widgets; the view, its printing and dialogs do.
target_sources(quillmar_core PRIVATE
  GridCollation.h GridCollation.cpp
  GridColumn.h GridColumn.cpp
  GridLayoutState.h GridLayoutState.cpp
  GridModel.h GridModel.cpp
  GridRows.h GridRows.cpp
  GridSorter.h GridSorter.cpp
  XlsxExport.h XlsxExport.cpp
)

target_sources(quillmar_ui PRIVATE
  GridDelegate.h GridDelegate.cpp
  GridExport.h GridExport.cpp
  GridFooter.h GridFooter.cpp
  GridHeader.h GridHeader.cpp
  GridPrinter.h GridPrinter.cpp
  GridView.h GridView.cpp
)
