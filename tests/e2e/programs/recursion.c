/* Recursion: direct and mutual recursion, a recursive quicksort and a
   binary tree built on the heap. */
#include <stdio.h>
#include <stdlib.h>

struct node { int key; struct node *left, *right; };

static int fib(int n)
{
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}

static int is_odd(unsigned n);
/* The two functions count down by calling each other and test for zero before subtracting, so n -
   1 never wraps. Thus is_even(101) ends in is_odd(0) and gives 0. */
static int is_even(unsigned n) { return n == 0 ? 1 : is_odd(n - 1); }
static int is_odd(unsigned n) { return n == 0 ? 0 : is_even(n - 1); }

static void quicksort(int *a, int lo, int hi)
{
    /* The pivot is copied by value because the swaps below may move its element. */
    int i = lo, j = hi, p = a[lo + (hi - lo) / 3];
    /* Both scans stop at values equal to the pivot, which keeps them inside the range. When the
       indexes cross, lo..j holds nothing above p and i..hi nothing below it. */
    while (i <= j) {
        while (a[i] < p) i++;
        while (a[j] > p) j--;
        if (i <= j) {
            int t = a[i];
            a[i] = a[j];
            a[j] = t;
            i++;
            j--;
        }
    }
    if (lo < j) quicksort(a, lo, j);
    if (i < hi) quicksort(a, i, hi);
}

/* Returns the root of the changed subtree, which the caller must store back. Equal keys go right,
   so duplicates are kept. */
static struct node *insert(struct node *t, int key)
{
    if (t == NULL) {
        t = malloc(sizeof *t);
        t->key = key;
        t->left = t->right = NULL;
    } else if (key < t->key) {
        t->left = insert(t->left, key);
    } else {
        t->right = insert(t->right, key);
    }
    return t;
}

static int depth(const struct node *t)
{
    int l, r;
    if (t == NULL) return 0;
    l = depth(t->left);
    r = depth(t->right);
    return 1 + (l > r ? l : r);
}

/* Visits the keys in ascending order and passes acc through the calls. Multiplying before each
   addition makes the result depend on the order, not just on the set of keys. */
static long walk(const struct node *t, long acc)
{
    if (t == NULL) return acc;
    acc = walk(t->left, acc);
    acc = acc * 7 % 1000003 + t->key;
    return walk(t->right, acc);
}

static void release(struct node *t)
{
    if (t == NULL) return;
    release(t->left);
    release(t->right);
    free(t);
}

int main(void)
{
    int a[64], i;
    struct node *root = NULL;
    unsigned s = 7;
    printf("fib(11) = %d\n", fib(11));
    printf("even(101) = %d odd(77) = %d\n", is_even(101), is_odd(77));
    for (i = 0; i < 64; i++) {
        s = s * 69069u + 1u;
        a[i] = (int)(s >> 16) % 500;
    }
    quicksort(a, 0, 63);
    for (i = 1; i < 64; i++)
        if (a[i - 1] > a[i]) { printf("not sorted at %d\n", i); return 1; }
    printf("sorted %d .. %d\n", a[0], a[63]);
    /* 37 and 64 have no common factor, so each element is inserted exactly once. Going through the
       sorted array in order would instead build a single chain 64 nodes deep. */
    for (i = 0; i < 64; i++)
        root = insert(root, a[(i * 37) % 64]);
    printf("depth %d walk %ld\n", depth(root), walk(root, 0));
    release(root);
    return 0;
}
