/* Signed and unsigned division and remainder, by variables and by
   constants, in several widths. */
#include <stdio.h>

static int sdiv(int a, int b) { return a / b; }
static int smod(int a, int b) { return a % b; }
static unsigned udiv(unsigned a, unsigned b) { return a / b; }
static unsigned umod(unsigned a, unsigned b) { return a % b; }

int main(void)
{
    int i, s1 = 0, s2 = 0;
    unsigned u1 = 0, u2 = 0;
    short sh = -30000;
    unsigned short us = 65000;
    int w;
    for (i = 1; i <= 50; i++) {
        /* Runs from -192081 at i = 1 to 195950 at i = 50 and turns positive at i = 26, so division
           that truncates toward zero is tried on both signs. */
        int a = i * 7919 - 200000;
        unsigned b = (unsigned)i * 2654435761u;
        s1 += sdiv(a, i) + smod(a, i + 3);
        s2 += a / 7 + a % 10 + a / 1000;
        u1 += udiv(b, (unsigned)i) + umod(b, (unsigned)i + 5u);
        u2 += b / 5u + b % 1000u + b / 65536u;
    }
    printf("signed %d %d\n", s1, s2);
    printf("unsigned %u %u\n", u1, u2);
    for (i = 1; i < 8; i++) {
        /* Each result feeds the next division: the first pass gives -30000 / 1 + 1234 = -28766 for
           sh and 65000 / 7 + 100 = 9385 for us. */
        sh = (short)(sh / i + 1234);
        w = us;
        us = (unsigned short)(w / 7 + i * 100);
    }
    printf("small %d %u\n", sh, us);
    return 0;
}
