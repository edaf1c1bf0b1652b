# Transparent drawing: the cost of one rectangle from small and from large pictures.
add_executable(BitmapBench ${CMAKE_CURRENT_LIST_DIR}/BitmapBench.cpp)
target_link_libraries(BitmapBench PRIVATE vorn_map)
