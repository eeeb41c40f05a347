/* Shifts and rotates by one, in registers and in memory, at every width:
   the compiler writes them with one operand ("shrl %eax"), the table holds
   them with the count $1. No other respelling is needed in this unit. */
#include "spellings.h"

int half(int x) { return x / 2; }
short half16(short x) { return x / 2; }
signed char half8(signed char x) { return x / 2; }
u16 uhalf16(u16 x) { return x >> 1; }
u8 uhalf8(u8 x) { return x >> 1; }
u32 rotl1(u32 x) { return (x << 1) | (x >> 31); }
u8 rotr8(u8 x) { return (u8)((x >> 1) | (x << 7)); }

int popcount(u32 x)
{
    int c = 0;
    while (x) {
        c += x & 1;
        x >>= 1;
    }
    return c;
}

u32 bitrev(u32 x)
{
    u32 r = 0;
    for (int i = 0; i < 32; i++) {
        r = (r << 1) | (x & 1);
        x >>= 1;
    }
    return r;
}

void halve_all(u32 *w, short *s, signed char *c, int *n)
{
    *w >>= 1;
    *s >>= 1;
    *c >>= 1;
    w[1] <<= 1;
    *n /= 2;
}
