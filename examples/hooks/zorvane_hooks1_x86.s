	# Sample level-1 hooks: the three 64-bit counters the instrumented code
	# increments. .comm lets every instrumented unit of a program carry them.
	.comm	zorvane_icount,8,4
	.comm	zorvane_level1_reads,8,4
	.comm	zorvane_level1_writes,8,4
