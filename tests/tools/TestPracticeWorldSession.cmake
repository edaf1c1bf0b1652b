vorn_add_qtest(TestPracticeWorldSession
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPracticeWorldSession.cpp
  LIBS vorn_practiceworld vorn_protocol)
target_include_directories(TestPracticeWorldSession PRIVATE ${PROJECT_SOURCE_DIR}/tests)
