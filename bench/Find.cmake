# Find in the game log over a full history: each key typed into the find bar, and the first Enter.
add_executable(FindBench ${CMAKE_CURRENT_LIST_DIR}/FindBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FloodServer.cpp ${CMAKE_CURRENT_LIST_DIR}/FloodServer.h)
target_link_libraries(FindBench PRIVATE vorn_screen)
