# Receiving a flood: framing alone, and the session document over loopback with 256-byte reads.
add_executable(FloodBench ${CMAKE_CURRENT_LIST_DIR}/FloodBench.cpp)
target_link_libraries(FloodBench PRIVATE vorn_protocol)
target_include_directories(FloodBench PRIVATE ${PROJECT_SOURCE_DIR}/tests/protocol)
