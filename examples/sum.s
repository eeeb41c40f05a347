	.file	"sum.c"
	.stabs	"sum.c",100,0,2,.Ltext0
	.text
.Ltext0:
	.stabs	"gcc2_compiled.",60,0,0,0
	.data
	.align 32
	.type	values, @object
	.size	values, 32
values:
	.long	3
	.long	1
	.long	4
	.long	1
	.long	5
	.long	9
	.long	2
	.long	6
	.stabs	"values:S(0,1)=ar(0,2)=r(0,2);0;4294967295;;0;7;(0,3)=r(0,3);-2147483648;2147483647;",38,0,0,values
	.stabs	"int:t(0,3)",128,0,0,0
	.text
	.stabs	"sum:F(0,3)",36,0,0,sum
	.stabs	"v:p(0,4)=*(0,3)",160,0,0,8
	.stabs	"n:p(0,3)",160,0,0,12
	.globl	sum
	.type	sum, @function
sum:
	.stabn	68,0,6,.LM0-.LFBB1
.LM0:
.LFBB1:
	pushl	%ebp
	movl	%esp, %ebp
	subl	$16, %esp
	.stabn	68,0,7,.LM1-.LFBB1
.LM1:
	movl	$0, -4(%ebp)
.LBB2:
	.stabn	68,0,8,.LM2-.LFBB1
.LM2:
	movl	$0, -8(%ebp)
	.stabn	68,0,8,.LM3-.LFBB1
.LM3:
	jmp	.L2
.L3:
	.stabn	68,0,9,.LM4-.LFBB1
.LM4:
	movl	-8(%ebp), %eax
	leal	0(,%eax,4), %edx
	movl	8(%ebp), %eax
	addl	%edx, %eax
	movl	(%eax), %eax
	.stabn	68,0,9,.LM5-.LFBB1
.LM5:
	addl	%eax, -4(%ebp)
	.stabn	68,0,8,.LM6-.LFBB1
.LM6:
	incl	-8(%ebp)
.L2:
	.stabn	68,0,8,.LM7-.LFBB1
.LM7:
	movl	-8(%ebp), %eax
	cmpl	12(%ebp), %eax
	jl	.L3
.LBE2:
	.stabn	68,0,10,.LM8-.LFBB1
.LM8:
	movl	-4(%ebp), %eax
	.stabn	68,0,11,.LM9-.LFBB1
.LM9:
	leave
	ret
	.size	sum, .-sum
	.stabs	"total:(0,3)",128,0,0,-4
	.stabn	192,0,0,.LFBB1-.LFBB1
	.stabs	"i:(0,3)",128,0,0,-8
	.stabn	192,0,0,.LBB2-.LFBB1
	.stabn	224,0,0,.LBE2-.LFBB1
	.stabn	224,0,0,.Lscope1-.LFBB1
.Lscope1:
	.section	.rodata
.LC0:
	.string	"sum = %d\n"
	.text
	.stabs	"main:F(0,3)",36,0,0,main
	.globl	main
	.type	main, @function
main:
	.stabn	68,0,13,.LM10-.LFBB2
.LM10:
.LFBB2:
	leal	4(%esp), %ecx
	andl	$-16, %esp
	pushl	-4(%ecx)
	pushl	%ebp
	movl	%esp, %ebp
	pushl	%ecx
	subl	$4, %esp
	.stabn	68,0,14,.LM11-.LFBB2
.LM11:
	pushl	$8
	pushl	$values
	call	sum
	addl	$8, %esp
	subl	$8, %esp
	pushl	%eax
	pushl	$.LC0
	call	printf
	addl	$16, %esp
	.stabn	68,0,15,.LM12-.LFBB2
.LM12:
	movl	$0, %eax
	.stabn	68,0,16,.LM13-.LFBB2
.LM13:
	movl	-4(%ebp), %ecx
	leave
	leal	-4(%ecx), %esp
	ret
	.size	main, .-main
.Lscope2:
	.stabs	"",100,0,0,.Letext0
.Letext0:
	.ident	"GCC: (Debian 12.2.0-14+deb12u1) 12.2.0"
	.section	.note.GNU-stack,"",@progbits
