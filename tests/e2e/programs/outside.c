/* A product of two signed chars makes the compiler multiply with mulb, an
   instruction the table does not hold under any spelling: it stays outside
   after the respelling recipe, and every level stops with a report
   (e2e-outside: mulb). */
#include <stdio.h>

static signed char product(signed char a, signed char b)
{
    return (signed char)(a * b);
}

int main(int argc, char **argv)
{
    (void)argv;
    printf("%d\n", product((signed char)(argc + 10), (signed char)(argc * 13)));
    return 0;
}
