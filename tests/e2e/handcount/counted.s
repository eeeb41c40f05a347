# Two routines written by hand in the compiler's style, so that what level 1
# must count can be worked out exactly (see run-handcount).
	.text
	.globl	sumloop
	.type	sumloop, @function
# int sumloop(const int *a, int n): the sum of a[0..n-1]
sumloop:
	pushl	%ebp
	movl	%esp, %ebp
	movl	8(%ebp), %edx
	movl	$0, %eax
	movl	$0, %ecx
	jmp	.L2
.L3:
	addl	(%edx,%ecx,4), %eax
	incl	%ecx
.L2:
	cmpl	12(%ebp), %ecx
	jl	.L3
	popl	%ebp
	ret
	.size	sumloop, .-sumloop
	.globl	copy3
	.type	copy3, @function
# void copy3(int *dst, const int *src): copies three words
copy3:
	pushl	%esi
	pushl	%edi
	movl	12(%esp), %edi
	movl	16(%esp), %esi
	movl	$3, %ecx
	cld
	rep
	movsl
	popl	%edi
	popl	%esi
	ret
	.size	copy3, .-copy3
	.section	.note.GNU-stack,"",@progbits
