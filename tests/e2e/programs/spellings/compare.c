/* The compiler writes some instructions of the table in other spellings of
   the same machine code: "jnb" for jae, "setnb" for setae, "fildq" and
   "fistpq" for fildll and fistpll, and (here and in shifts.c) a shift by one
   with one operand. As written the units stop with a report; through the
   respelling recipe the program runs at every level. */
#include <stdio.h>

#include "spellings.h"

static u32 state = 2463534242u;

static u32 next(void)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

/* Unsigned comparisons: "not below" as a branch and as a value. */
static int at_least(u32 a, u32 b) { return a >= b; }
static int bytes_at_least(u8 a, u8 b) { return a >= b; }

static unsigned find(const u32 *sorted, unsigned n, u32 key)
{
    unsigned lo = 0, hi = n;
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (sorted[mid] >= key)            /* e2e-loop: 40 in find */
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

static void sort(u32 *a, unsigned n)
{
    for (unsigned i = 1; i < n; i++) {
        u32 v = a[i];
        unsigned j = i;
        while (j > 0 && a[j - 1] >= v) {   /* e2e-loop: 100 in sort */
            a[j] = a[j - 1];
            j--;
        }
        a[j] = v;
    }
}

/* 64-bit integers through the floating-point unit. */
static double to_double(long long v) { return (double)v; }
static long long to_int64(double d) { return (long long)d; }

int main(void)
{
    u32 a[48];
    u32 acc = 0;
    for (unsigned i = 0; i < 48; i++)
        a[i] = next() % 100000u;
    sort(a, 48);
    for (unsigned i = 0; i < 48; i++)
        acc = acc * 33 + a[i];
    for (unsigned i = 0; i < 8; i++)
        acc += find(a, 48, a[i * 5]) + find(a, 48, next() % 100000u);

    u32 w[2] = { 0x80000003u, 0x40000001u };
    short s = -301;
    signed char c = -77;
    int n = -12345;
    long long big = -4000000000LL;
    for (int i = 0; i < 24; i++) {
        u32 r = next();
        acc += at_least(r, acc) + bytes_at_least((u8)r, (u8)acc);
        acc += (u32)half((int)r) + (u16)half16((short)r) + (u8)half8((signed char)r);
        acc += uhalf16((u16)r) + uhalf8((u8)r) + rotl1(r) + rotr8((u8)r);
        acc += (u32)popcount(r) + bitrev(r);
        halve_all(w, &s, &c, &n);
        w[0] ^= r;
        big = to_int64(to_double(big) * 1.5) + (long long)(r & 0xff);
        if (big >= 4000000000000000LL || big <= -4000000000000000LL)
            big /= 1000;
    }
    printf("%u %u %u %d %d %d %lld\n", acc, w[0], w[1], s, c, n, big);
    return 0;
}
