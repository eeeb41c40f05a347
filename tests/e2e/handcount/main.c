/* Calls the hand-written routines of counted.s (not instrumented itself). */
#include <stdio.h>

int sumloop(const int *a, int n);
void copy3(int *dst, const int *src);

int main(void) {
    int a[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int b[3] = {0, 0, 0};
    copy3(b, a + 4);
    printf("%d %d %d %d\n", sumloop(a, 10), b[0], b[1], b[2]);
    return 0;
}
