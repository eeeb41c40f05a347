# The subsystems of src/, from the bottom layer up, each with the subsystems
# below it that it uses. The build makes one library per subsystem, linked to
# the libraries of the ones it uses; the test "layers" holds every include in
# src/ to the same list: a subsystem's files include its own headers and those
# of the subsystems it names here, nothing above it or beside it.
# The uses are named nearest first, the order the program is linked in: of an
# inline function compiled into several libraries the linker keeps the first
# copy it meets, and with the bottom named first level 0 ran 0.1% more
# instructions.
set(PELLORK_SUBSYSTEMS model x86 reader analysis instrument driver)
set(PELLORK_USES_model)
set(PELLORK_USES_x86 model)
set(PELLORK_USES_reader model)
set(PELLORK_USES_analysis x86 model)
set(PELLORK_USES_instrument analysis x86 model)
set(PELLORK_USES_driver instrument analysis reader x86 model)
