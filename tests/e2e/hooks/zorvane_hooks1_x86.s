
# ---- level-1 hook text of the end-to-end tests ----
# The counters are common symbols, so that every instrumented unit can carry
# this text and the linker still makes one 8-byte counter of each.
	.comm	zorvane_icount,8,8
	.comm	zorvane_level1_reads,8,8
	.comm	zorvane_level1_writes,8,8
