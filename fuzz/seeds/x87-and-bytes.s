	.stabs	"x.c",100,0,2,.Ltext0
.Ltext0:
	.stabs	"g:F(0,1)",36,0,0,g
g:
	.stabn	68,0,7,.LM3-g
.LM3:
	flds	4(%esp)
	fmuls	.LC0
	fldl	8(%esp)
	fdivrp	%st, %st(1)
	fucompp
	fnstsw	%ax
	sahf
	jp	.L9
	fistpll	-16(%ebp)
	fldcw	-2(%ebp)
	fxch	%st(2)
	movzbl	-1(%ebp,%eax), %eax
	notb	(%edx)
	negl	%eax
	btl	$3, (%ecx)
	setcb	-3(%ebp)
	cmpw	$7, (%ebx)
	xorb	%ah, %al
	shrdl	$4, %edx, %eax
.L9:
	nop
	ret
