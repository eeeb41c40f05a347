/* A small program for the README example: sums an array in a loop. */
#include <stdio.h>

static int values[8] = {3, 1, 4, 1, 5, 9, 2, 6};

int sum(const int *v, int n) {
    int total = 0;
    for (int i = 0; i < n; i++)
        total += v[i];
    return total;
}

int main(void) {
    printf("sum = %d\n", sum(values, 8));
    return 0;
}
