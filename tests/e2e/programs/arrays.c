/* Loops over arrays of several element sizes: sums, a bubble sort, a
   two-dimensional table and running prefix sums. */
#include <stdio.h>

#define N 48

static int ints[N];
static short shorts[N];
static unsigned char bytes[N];
static int grid[16][16];

static void fill(void)
{
    int i;
    /* The fixed seed and the modulo 2^32 wrap of unsigned arithmetic give the same data on every
       run. */
    unsigned seed = 12345u;
    for (i = 0; i < N; i++) {
        seed = seed * 1103515245u + 12345u;
        /* The remainder is 0 to 999, so the stored values run from -500 to 499 and the sums and
           the sort see both signs. */
        ints[i] = (int)((seed >> 8) % 1000u) - 500;
        shorts[i] = (short)(seed >> 12);
        bytes[i] = (unsigned char)(seed >> 20);
    }
}

static long sum_ints(const int *a, int n)
{
    long s = 0;
    int i;
    for (i = 0; i < n; i++)
        s += a[i]; /* e2e-loop: 48 in sum_ints */
    return s;
}

/* Each pass walks down from the end and carries the smallest remaining value to index i, so
   a[0..i] is final afterwards. As j stays above i, a[j - 1] never goes below the array. */
static void bubble(int *a, int n)
{
    int i, j;
    for (i = 0; i < n; i++)
        for (j = n - 1; j > i; j--)
            if (a[j - 1] > a[j]) {
                int t = a[j - 1];
                a[j - 1] = a[j];
                a[j] = t;
            }
}

static int sum_shorts(void)
{
    int s = 0, i;
    for (i = 0; i < N; i++)
        s += shorts[i];
    return s;
}

static unsigned sum_bytes(void)
{
    unsigned s = 0;
    int i;
    for (i = 0; i < N; i++)
        s = s * 3u + bytes[i];
    return s;
}

static void grid_fill(void)
{
    int r, c;
    for (r = 0; r < 16; r++)
        for (c = 0; c < 16; c++)
            grid[r][c] = r * 16 + c;
}

/* Adds both diagonals. No cell lies on both, because r + r cannot be 15, so 32 cells count: 2040 +
   2040 = 4080. */
static int grid_trace(void)
{
    int r, c, s = 0;
    for (r = 0; r < 16; r++)
        for (c = 0; c < 16; c++)
            if (r == c || r + c == 15)
                s += grid[r][c];
    return s;
}

/* Works in place, so a[i - 1] already holds the sum up to there. The last element ends as the
   total, equal to the sum printed before the sort. */
static void prefix(int *a, int n)
{
    int i;
    for (i = 1; i < n; i++)
        a[i] += a[i - 1];
}

int main(void)
{
    fill();
    printf("sum before sort %ld\n", sum_ints(ints, N));
    bubble(ints, N);
    printf("min %d max %d median %d\n", ints[0], ints[N - 1], ints[N / 2]);
    printf("shorts %d bytes %u\n", sum_shorts(), sum_bytes());
    grid_fill();
    printf("grid trace %d\n", grid_trace());
    prefix(ints, N);
    printf("prefix last %d\n", ints[N - 1]);
    return 0;
}
