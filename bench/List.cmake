# The selection list: a long server list through the document and the view, from "#list" to the
# first row selected.
add_executable(ListBench ${CMAKE_CURRENT_LIST_DIR}/ListBench.cpp)
target_link_libraries(ListBench PRIVATE vorn_screen)
