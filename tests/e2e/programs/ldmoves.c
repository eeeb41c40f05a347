/* Loads, stores and copies of long double values that double precision
   represents exactly, so that the results do not depend on the precision
   the x87 unit computes with. */
#include <stdio.h>

struct pair { long double lo, hi; int tag; };

static struct pair pairs[6];
static long double sums[6];

static long double twice(long double v) { return v + v; }

int main(void)
{
    int i;
    long double acc = 0.0L;
    for (i = 0; i < 6; i++) {
        pairs[i].lo = i * 0.5L;
        pairs[i].hi = twice(pairs[i].lo) + 1.0L;
        pairs[i].tag = i;
    }
    for (i = 0; i < 6; i++) {
        struct pair p = pairs[5 - i];
        sums[i] = p.lo + p.hi; /* e2e-loop: 6 in main */
        acc += sums[i] * 0.25L;
    }
    printf("acc %.3Lf last %.2Lf %.2Lf tag %d\n", acc, sums[5], pairs[3].hi, pairs[2].tag);
    printf("int %d\n", (int)(acc * 8.0L));
    return 0;
}
