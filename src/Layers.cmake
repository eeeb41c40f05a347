# The subsystems of src/, from the bottom layer up, each with the subsystems
# below it that it uses. The build makes one library per subsystem, linked to
# the libraries of the ones it uses; the test "layers" holds every include
# in src/ to the same list: a subsystem's files include its own headers and
# those of the subsystems it names here, nothing above it or beside it.
set(PELLORK_SUBSYSTEMS model x86 reader analysis instrument driver)
set(PELLORK_USES_model)
set(PELLORK_USES_x86 model)
set(PELLORK_USES_reader model)
set(PELLORK_USES_analysis model x86)
set(PELLORK_USES_instrument model x86 analysis)
set(PELLORK_USES_driver model x86 reader analysis instrument)
