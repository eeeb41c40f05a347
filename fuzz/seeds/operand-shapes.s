	.file	"shapes.c"
	.stabs	"shapes.c",100,0,2,.Ltext0
	.text
.Ltext0:
	.stabs	"f:F(0,1)",36,0,0,f
	.globl	f
	.type	f, @function
f:
	.stabn	68,0,3,.LM1-.LFBB1
.LM1:
.LFBB1:
	pushl	%ebp
	movl	%esp, %ebp
	pushl	%edi
	movl	$5, %eax
	movl	$-5+foo, %ebx
	movl	foo, %ecx
	movl	foo+4, %ecx
	.stabn	68,0,4,.LM2-.LFBB1
.LM2:
	movl	-4(%ebp), %edx
	movl	(%eax), %edx
	movl	(%eax,%ebx), %edx
	movl	(,%ebx,4), %edx
	movl	8(%eax,%ebx,2), %edx
	movl	foo-4*2(,%ecx,8), %edx
	movb	%al, (%esi)
	movw	%ax, 2(%edi)
	movsbl	%dl, %eax
	movzwl	-6(%ebp), %eax
	cmpl	$3, %eax
	ja	.L2
	jmp	*.L4(,%eax,4)
.L2:
	call	*%eax
	call	*8(%ebp)
	call	bar
	leal	4(%esp), %esi
	rep
	movsl
	rep ; stosb
	repz
	cmpsb
	repnz
	scasb
	fld	%st(1)
	fstpl	-8(%ebp)
	fildll	(%esp)
	faddp	%st, %st(1)
	fnstcw	-2(%ebp)
	imull	$3, %eax, %ebx
	imull	%ecx
	shldl	%cl, %eax, (%ebx)
	sarl	$2, 4(%ecx)
	sall	%cl, %eax
	incl	foo
	cltd
	idivl	-12(%ebp)
	sete	%al
	testb	$1, (%eax)
	lab1: lab2: addl $1, %eax; subl $2, %eax
	popl	%edi
	leave
	ret
	.size	f, .-f
	.section	.rodata
	.align 4
.L4:
	.long	.L2
	.long	.L2
	.comm	foo,16,4
