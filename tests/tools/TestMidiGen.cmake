# The song generator: every song parses as a Standard MIDI File of the right length.
vorn_add_qtest(TestMidiGen SOURCES TestMidiGen.cpp LIBS vorn_midigen Qt6::Core)
add_dependencies(TestMidiGen vorn_assets)
target_compile_definitions(TestMidiGen PRIVATE ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
