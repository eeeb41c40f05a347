	# level-1 sample hooks
	.comm zorvane_icount,8,8
