
# ---- level-2 hook text of the end-to-end tests ----
	.comm	zorvane_icount,8,8
	.comm	zorvane_level1_reads,8,8
	.comm	zorvane_level1_writes,8,8

# Registers this unit's cost-centre table with the run-time part: the table
# label is local to the unit, and this text follows the table in it.
	.section	zorvane_tables,"aw",@progbits
	.align	4
	.long	.Lzorvane_magic_table

# The hook routines, in a section group so that the linker keeps a single
# copy however many units carry them.  On entry %eax holds the accessed
# address and %ebx the address of the instruction's record; the caller saved
# %eax and %ebx only, so everything else, flags included, is kept here.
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
	zorvane_hook zorvane_hook_Rd1, 0x101
	zorvane_hook zorvane_hook_Rd2, 0x102
	zorvane_hook zorvane_hook_Rd4, 0x104
	zorvane_hook zorvane_hook_Rd8, 0x108
	zorvane_hook zorvane_hook_Mo1, 0x201
	zorvane_hook zorvane_hook_Mo2, 0x202
	zorvane_hook zorvane_hook_Mo4, 0x204
	zorvane_hook zorvane_hook_Mo8, 0x208
	zorvane_hook zorvane_hook_Wr1, 0x301
	zorvane_hook zorvane_hook_Wr2, 0x302
	zorvane_hook zorvane_hook_Wr4, 0x304
	zorvane_hook zorvane_hook_Wr8, 0x308
	.purgem	zorvane_hook
	.globl	zorvane_hook_common
	.type	zorvane_hook_common, @function
# Stack here: code, the eight words of pushal, the flags, the return address.
# The C routine is called on a 16-byte aligned stack, as the C library expects.
zorvane_hook_common:
	movl	%esp, %ebp
	andl	$-16, %esp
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
