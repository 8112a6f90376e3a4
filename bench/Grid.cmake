# grid_bench: the shared data grid on 100 000 service orders (load and show,
# header-click sorting, .xlsx export against a bare libxlsxwriter loop).
add_executable(grid_bench
  grid_bench.cpp
  DemoDevices.cpp DemoDevices.h
  DemoPeople.cpp DemoPeople.h
  DemoRandom.h
)
target_link_libraries(grid_bench PRIVATE quillmar_ui Qt6::Test PkgConfig::XLSXWRITER)
set_target_properties(grid_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
