# The picture generator: same bytes every run, sizes, teal, silhouettes.
vorn_add_qtest(TestArtGen SOURCES TestArtGen.cpp LIBS vorn_artgen vorn_res)
target_compile_definitions(TestArtGen PRIVATE
  ARTGEN_PATH="$<TARGET_FILE:artgen>" ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
