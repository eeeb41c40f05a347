	# Sample level-2 hooks: every routine hands its access to
	# zorvane_rt_access (examples/runtime/zorvane_report.c), which counts it
	# in the instruction's record.
	#
	# The instruction counter, which level 2 increments as level 1 does.
	.comm	zorvane_icount,8,8

	# This unit's cost-centre table, made known to the runtime: the table's
	# label is local to the unit and this text follows the table in it, so
	# its address goes into the section zorvane_tables, whose bounds the
	# linker gives as __start_zorvane_tables and __stop_zorvane_tables.
	.section	zorvane_tables,"aw",@progbits
	.align	4
	.long	.Lzorvane_magic_table

	# The hook routines, in a section group so that the linker keeps a
	# single copy however many units carry them. On entry %eax holds the
	# accessed address, %ebx the address of the instruction's record, and
	# the return address is on top of the stack. The caller saved %eax and
	# %ebx only, so everything else, flags included, is kept here.
	.section	.text.zorvane_hooks,"axG",@progbits,zorvane_hooks,comdat
	.macro	zorvane_hook name, code
	.globl	\name
	.type	\name, @function
\name:
	pushfl
	pushal
	pushl	$\code
	jmp	zorvane_hook_common
	.size	\name, .-\name
	.endm
	# The code is kind << 8 | size, kinds 1 read, 2 write, 3 modify.
	zorvane_hook zorvane_hook_Rd1, 0x101
	zorvane_hook zorvane_hook_Rd2, 0x102
	zorvane_hook zorvane_hook_Rd4, 0x104
	zorvane_hook zorvane_hook_Rd8, 0x108
	zorvane_hook zorvane_hook_Wr1, 0x201
	zorvane_hook zorvane_hook_Wr2, 0x202
	zorvane_hook zorvane_hook_Wr4, 0x204
	zorvane_hook zorvane_hook_Wr8, 0x208
	zorvane_hook zorvane_hook_Mo1, 0x301
	zorvane_hook zorvane_hook_Mo2, 0x302
	zorvane_hook zorvane_hook_Mo4, 0x304
	zorvane_hook zorvane_hook_Mo8, 0x308
	.purgem	zorvane_hook
	.globl	zorvane_hook_common
	.type	zorvane_hook_common, @function
	# Stack here: the code, the eight words of pushal, the flags, the
	# return address. zorvane_rt_access (code, return address, accessed
	# address, record) is called as C expects: on a 16-byte aligned stack
	# with the direction flag clear. It must not use the x87 registers: the
	# program may be in the middle of a floating-point computation.
zorvane_hook_common:
	movl	%esp, %ebp
	andl	$-16, %esp
	cld
	pushl	%ebx
	pushl	%eax
	pushl	40(%ebp)
	pushl	(%ebp)
	call	zorvane_rt_access
	leal	4(%ebp), %esp
	popal
	popfl
	ret
	.size	zorvane_hook_common, .-zorvane_hook_common
