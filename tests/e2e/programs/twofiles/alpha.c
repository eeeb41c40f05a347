/* One of two units that each have a static function named helper. */
#include <stdio.h>

int beta_total(int n);

static int table[30];

static int helper(int n)
{
    int i, s = 0;
    for (i = 0; i < n; i++)
        table[i] = i * 3; /* e2e-loop: 30 in helper */
    for (i = 0; i < n; i++)
        s += table[n - 1 - i];
    return s;
}

int main(void)
{
    int a = helper(30), b = beta_total(20);
    printf("alpha %d beta %d\n", a, b);
    return (a + b) % 7;
}
