	# Sample level-1 hooks: the three 64-bit counters the instrumented code
	# increments. .comm lets every instrumented unit of a program carry them;
	# the linker makes one counter of each. examples/runtime/zorvane_report.c
	# prints them when the program exits.
	.comm	zorvane_icount,8,8
	.comm	zorvane_level1_reads,8,8
	.comm	zorvane_level1_writes,8,8
