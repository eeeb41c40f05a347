/* Extended precision: long double arithmetic, loads and stores of the
   10-byte format and conversions. */
#include <stdio.h>

static long double table[10];

static long double harmonic(int n)
{
    long double s = 0.0L;
    int i;
    for (i = 1; i <= n; i++)
        s += 1.0L / i;
    return s;
}

int main(void)
{
    int i;
    long double acc = 1.0L;
    for (i = 0; i < 10; i++) {
        table[i] = harmonic(i * 10 + 1);
        acc = acc * 1.0000001L + table[i];
    }
    printf("h %.15Lf %.15Lf\n", table[0], table[9]);
    printf("acc %.18Lg\n", acc);
    printf("conv %ld %.3f\n", (long)(acc * 1000.0L), (double)(acc / 3.0L));
    return 0;
}
