# Map drawing: time per DrawMap of a full 7 x 7 map against one plain copy of the canvas.
add_executable(MapDrawBench ${CMAKE_CURRENT_LIST_DIR}/MapDrawBench.cpp)
target_link_libraries(MapDrawBench PRIVATE vorn_map)
target_include_directories(MapDrawBench PRIVATE ${PROJECT_SOURCE_DIR}/tests/map)

# Sample pictures of the map and the surrounding map for docs/, drawn with the real pictures.
add_executable(MapSnapshot ${CMAKE_CURRENT_LIST_DIR}/MapSnapshot.cpp)
target_link_libraries(MapSnapshot PRIVATE vorn_map)
target_include_directories(MapSnapshot PRIVATE ${PROJECT_SOURCE_DIR}/tests/map)
