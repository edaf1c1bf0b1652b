# Shift-JIS decoding and encoding: the table-driven codec against the ICU converter per stretch.
add_executable(SjisBench ${CMAKE_CURRENT_LIST_DIR}/SjisBench.cpp)
target_include_directories(SjisBench PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
target_link_libraries(SjisBench PRIVATE vorn_core)
