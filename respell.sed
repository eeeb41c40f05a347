# Respells GCC's 32-bit assembly into the spellings pellork's instruction
# table holds, without changing the machine code:
#
#   gcc -m32 -S -gstabs -fno-pie ... -o - unit.c | sed -f respell.sed | pellork HOOKDIR --level1
#
# Every rewrite below is another spelling of the same instruction; the
# assembler encodes both forms alike (the test suite compares the objdump -d
# of every test unit assembled as written and respelled). Every line stays
# where it was, so a message names the line of the compiler's output. Needs
# GNU sed.

# A repeat prefix written on the line of its string instruction becomes a
# statement of its own on the same line, so that every line keeps its
# number: "rep stosl" becomes "rep; stosl". For a 16-bit string instruction
# the assembler then writes the repeat byte before the operand-size byte
# ("rep stosw": 66 f3 ab becomes f3 66 ab), the one change of bytes the
# recipe makes: the processor reads the two in either order.
s/^\([ \t]*\)\(rep\|repz\|repnz\|repe\|repne\)[ \t]\+\([a-z].*\)$/\1\2; \3/

# Unsigned "not below" is "above or equal".
s/^\([ \t]*\)jnb\([ \t]\)/\1jae\2/
s/^\([ \t]*\)setnb\([ \t]\)/\1setae\2/

# A shift or rotate by one written with one operand takes the count $1:
# "shrl %eax" becomes "shrl $1, %eax". The operand is a register or a memory
# reference (its commas stand inside the parentheses).
s/^\([ \t]*\)\(sal\|sar\|shr\|rol\|ror\)\([lwb]\)\([ \t]\+\)\([^ \t,(]*\(([^)]*)\)\?\)[ \t]*$/\1\2\3\4$1, \5/

# The 64-bit integer load and store of the floating-point unit: the q suffix
# is the ll suffix.
s/^\([ \t]*\)fildq\([ \t]\)/\1fildll\2/
s/^\([ \t]*\)fistpq\([ \t]\)/\1fistpll\2/

# The 16-bit integer load: filds is the table's fild (df /0).
s/^\([ \t]*\)filds\([ \t]\)/\1fild\2/
