/* Single and double precision on the x87 unit: arithmetic, conversions
   to and from integers (a short among them, loaded by filds at -O2),
   comparisons and a small numerical loop. */
#include <stdio.h>

static float fdata[16];
static double ddata[16];
static short sdata[4] = {-300, 7, 12345, -1};
double threshold = 0.0;

static double poly(double x)
{
    /* Horner's form of 2.5x^3 - 1.25x^2 + 0.5x - 3; for x = 1 the steps are 1.25, 1.75 and -1.25. */
    return ((2.5 * x - 1.25) * x + 0.5) * x - 3.0;
}

static double newton_sqrt(double v)
{
    /* Starting at the larger of v and 1 puts the first guess at or above the root and keeps the
       divisor away from zero. For 0.5 the guesses begin 1.0, 0.75. */
    double x = v > 1.0 ? v : 1.0;
    int i;
    for (i = 0; i < 30; i++)
        x = 0.5 * (x + v / x);
    return x;
}

/* The cast drops the fraction toward zero, so -7.9 becomes -7. */
static int to_int(double d) { return (int)d; }
static float scale(float f, int k) { return f * (float)k + 0.25f; }

int main(void)
{
    int i, positives = 0, ints = 0;
    double dsum = 0.0;
    float fsum = 0.0f;
    for (i = 0; i < 16; i++) {
        fdata[i] = scale((float)i, i - 8);
        ddata[i] = poly(i * 0.125);
    }
    for (i = 0; i < 16; i++) {
        fsum += fdata[i];
        dsum += ddata[i] * fdata[i];
        if (ddata[i] > threshold)
            positives++;
        if (fdata[i] < ddata[i])
            ints += to_int(ddata[i] - fdata[i]);
    }
    printf("fsum %.4f dsum %.6f positives %d ints %d\n", fsum, dsum, positives, ints);
    printf("sqrt %.9f %.9f %.9f\n", newton_sqrt(2.0), newton_sqrt(1e6), newton_sqrt(0.5));
    printf("conv %d %d %u\n", to_int(-7.9), to_int(123456.75), (unsigned)(3.0e9));
    printf("neg %.2f %.2f\n", -fdata[3], -ddata[5] / 3.0);
    dsum = 0.0;
    for (i = 0; i < 4; i++)
        dsum += sdata[i] * 0.5;
    printf("shorts %.2f\n", dsum);
    return 0;
}
