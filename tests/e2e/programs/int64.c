/* 64-bit integer arithmetic on a 32-bit machine: carries and borrows,
   multiplication, shifts, comparisons and library division. */
#include <stdio.h>

typedef unsigned long long u64;
typedef long long s64;

static u64 vals[100];

/* Each step is reversible, so a nonzero x never becomes zero; zero would stay zero for good, which
   is why main starts from a nonzero value. */
static u64 mix(u64 x)
{
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
}

static s64 signed_ops(s64 a, s64 b)
{
    s64 r = a + b;
    r -= a * 3;
    r += b >> 3;
    if (r < a) r = -r;
    return r ^ (a - b);
}

/* Rotates left by n, which must be 1 to 63, since a shift by 64 is undefined. The calls use 5 and
   37, one on each side of the 32-bit word boundary. */
static u64 shifts(u64 x, int n)
{
    return (x << n) | (x >> (64 - n));
}

int main(void)
{
    u64 x = 0x0123456789abcdefULL, acc = 0;
    s64 s = -5000000000LL, t = 7;
    int i;
    for (i = 0; i < 100; i++) {
        x = mix(x);
        vals[i] = x; /* e2e-loop: 100 in main */
        acc += x;
        acc -= x >> 40;
    }
    printf("acc %016llx\n", acc);
    for (i = 0; i < 20; i++) {
        s = signed_ops(s, t);
        t = t * 5 + 1;
    }
    printf("s %lld t %lld\n", s, t);
    printf("div %llu %llu %lld %lld\n", acc / 1000003ULL, acc % 97ULL,
           s / -12345LL, s % 1000LL);
    printf("rot %016llx %016llx\n", shifts(x, 5), shifts(x, 37));
    /* The cast makes the third test read the top bit of acc as a sign. */
    printf("cmp %d %d %d %d\n", acc > x, s < t, (s64)acc < 0, vals[17] > vals[71]);
    return 0;
}
