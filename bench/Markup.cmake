# Markup reading of the worst lines the server can send (1 MiB of keys in one tag, 1 MiB of tags),
# alone and through the game log's append.
add_executable(MarkupBench ${CMAKE_CURRENT_LIST_DIR}/MarkupBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FloodServer.cpp ${CMAKE_CURRENT_LIST_DIR}/FloodServer.h)
target_link_libraries(MarkupBench PRIVATE vorn_screen)
