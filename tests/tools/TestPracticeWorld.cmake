vorn_add_qtest(TestPracticeWorld
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPracticeWorld.cpp ${CMAKE_CURRENT_LIST_DIR}/TestPracticeWorldClient.h
  LIBS vorn_practiceworld Qt6::Network)
