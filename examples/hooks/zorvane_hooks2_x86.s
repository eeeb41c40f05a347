	# Sample level-2 hooks: every routine returns at once. A real routine
	# gets the accessed address in %eax and its cost-centre record in %ebx,
	# and must preserve every other register and the flags.
	.comm	zorvane_icount,8,4
	.text
	.weak	zorvane_hook_Rd1
zorvane_hook_Rd1:
	.weak	zorvane_hook_Rd2
zorvane_hook_Rd2:
	.weak	zorvane_hook_Rd4
zorvane_hook_Rd4:
	.weak	zorvane_hook_Rd8
zorvane_hook_Rd8:
	.weak	zorvane_hook_Mo1
zorvane_hook_Mo1:
	.weak	zorvane_hook_Mo2
zorvane_hook_Mo2:
	.weak	zorvane_hook_Mo4
zorvane_hook_Mo4:
	.weak	zorvane_hook_Mo8
zorvane_hook_Mo8:
	.weak	zorvane_hook_Wr1
zorvane_hook_Wr1:
	.weak	zorvane_hook_Wr2
zorvane_hook_Wr2:
	.weak	zorvane_hook_Wr4
zorvane_hook_Wr4:
	.weak	zorvane_hook_Wr8
zorvane_hook_Wr8:
	ret
