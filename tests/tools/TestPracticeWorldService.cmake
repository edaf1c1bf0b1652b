# The practice world as a service: clients that do not read, stay silent, crowd it or forge hand-overs.
vorn_add_qtest(TestPracticeWorldService
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPracticeWorldService.cpp ${CMAKE_CURRENT_LIST_DIR}/TestPracticeWorldClient.h
  LIBS vorn_practiceworld Qt6::Network)
target_compile_definitions(TestPracticeWorldService PRIVATE VORN_WORLD_PATH="$<TARGET_FILE:vorn-world>")
add_dependencies(TestPracticeWorldService vorn-world)
