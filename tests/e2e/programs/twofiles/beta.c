/* The second unit, with a static helper of the same name as the first's. */
static int table[20];

static int helper(int n)
{
    int i, s = 0;
    for (i = 0; i < n; i++)
        table[i] = i * i - 5; /* e2e-loop: 20 in helper */
    for (i = 0; i < n; i++)
        s += table[i];
    return s;
}

int beta_total(int n)
{
    return helper(n) + 1;
}
