# The receive path under a flood: framing alone, and the session document over loopback.
add_executable(FloodReceiveBench ${CMAKE_CURRENT_LIST_DIR}/FloodReceiveBench.cpp)
target_link_libraries(FloodReceiveBench PRIVATE vorn_protocol)
target_include_directories(FloodReceiveBench PRIVATE ${PROJECT_SOURCE_DIR}/tests/protocol)

# The game screen under a flood: game text through the real document and view, against framing alone.
add_executable(FloodBench ${CMAKE_CURRENT_LIST_DIR}/FloodBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FloodServer.cpp ${CMAKE_CURRENT_LIST_DIR}/FloodServer.h)
target_link_libraries(FloodBench PRIVATE vorn_screen)

# What highlight rules cost in the same flood.
add_executable(HighlightBench ${CMAKE_CURRENT_LIST_DIR}/HighlightBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FloodServer.cpp ${CMAKE_CURRENT_LIST_DIR}/FloodServer.h)
target_link_libraries(HighlightBench PRIVATE vorn_screen)
