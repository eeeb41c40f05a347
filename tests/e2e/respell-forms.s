# Every spelling the respelling recipe rewrites, in the layout the compiler
# writes (a tab before the mnemonic, another before the operands), with a
# register, an indexed memory reference and an absolute address, and lines
# the recipe must leave as they are. run-same-code assembles this file as
# written and respelled and compares the two objects' code.
	.text
	.globl	forms
forms:
	sall	%edx
	sall	12(%ebx,%esi,4)
	sall	word
	salw	%dx
	salw	12(%ebx,%esi,4)
	salw	word
	salb	%dl
	salb	12(%ebx,%esi,4)
	salb	word
	sarl	%edx
	sarl	12(%ebx,%esi,4)
	sarl	word
	sarw	%dx
	sarw	12(%ebx,%esi,4)
	sarw	word
	sarb	%dl
	sarb	12(%ebx,%esi,4)
	sarb	word
	shrl	%edx
	shrl	12(%ebx,%esi,4)
	shrl	word
	shrw	%dx
	shrw	12(%ebx,%esi,4)
	shrw	word
	shrb	%dl
	shrb	12(%ebx,%esi,4)
	shrb	word
	roll	%edx
	roll	12(%ebx,%esi,4)
	roll	word
	rolw	%dx
	rolw	12(%ebx,%esi,4)
	rolw	word
	rolb	%dl
	rolb	12(%ebx,%esi,4)
	rolb	word
	rorl	%edx
	rorl	12(%ebx,%esi,4)
	rorl	word
	rorw	%dx
	rorw	12(%ebx,%esi,4)
	rorw	word
	rorb	%dl
	rorb	12(%ebx,%esi,4)
	rorb	word
.L1:
	jnb	.L1
	jnb	forms
	setnb	%al
	setnb	3(%ecx,%edx)
	fildq	8(%esp)
	fistpq	(%eax)
	filds	8(%esp)
	filds	12(%ebx,%esi,4)
	filds	word
	rep stosl
	rep stosw
	rep stosb
	rep movsl
	rep movsw
	rep movsb
	repz cmpsb
	repnz scasb
# Kept as written: shifts with a count, the other jumps and stores.
	sarl	%cl, %eax
	sall	$2, %eax
	shrw	$1, 4(%ebp)
	shldl	%eax, %edx
	shrdl	$3, %eax, %edx
	jae	.L1
	jb	.L1
	setae	%al
	fildll	8(%esp)
	fistpll	(%eax)
	fild	8(%esp)
	rep
	stosl
	rep; stosl
	ret
	.data
word:
	.long	0
	.string	"jnb	x"
	.string	"sarl	%eax"
