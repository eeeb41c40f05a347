/* Halving a signed value makes the compiler shift by one with the
   one-operand form, which the instrumenter does not accept (e2e-outside). */
#include <stdio.h>

int main(int argc, char **argv)
{
    int v = argc * 1000 + (int)(argv[0][0] & 1);
    (void)argv;
    printf("%d\n", v / 2);
    return 0;
}
