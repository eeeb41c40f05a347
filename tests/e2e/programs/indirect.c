/* Indirect control transfers: calls through function pointers (also from
   the C library back into this program), and dense switch statements that
   become jump tables. */
#include <stdio.h>
#include <stdlib.h>

typedef int (*binop)(int, int);

static int add(int a, int b) { return a + b; }
static int sub(int a, int b) { return a - b; }
static int mul(int a, int b) { return a * b; }
static int band(int a, int b) { return a & b; }
static int bxor(int a, int b) { return a ^ b; }

/* The order matters: main picks an entry with i % 5, and each result feeds the next call. */
static binop ops[] = { add, sub, mul, band, bxor };

struct handler { const char *name; binop fn; };
static struct handler handlers[] = {
    { "add", add }, { "sub", sub }, { "mul", mul }, { "and", band }, { "xor", bxor },
};

/* Cases 0 to 8 return 10 + 11c. The loop in main passes -2 to 11, so nine cases add 486 and five
   defaults take away 5, giving 481. */
static int classify(int c)
{
    switch (c) {
    case 0: return 10;
    case 1: return 21;
    case 2: return 32;
    case 3: return 43;
    case 4: return 54;
    case 5: return 65;
    case 6: return 76;
    case 7: return 87;
    case 8: return 98;
    default: return -1;
    }
}

/* The parameter is unsigned, so one comparison against the top case covers everything outside the
   table; 7 and 8 both give "many". */
static const char *word(unsigned c)
{
    switch (c) {
    case 0: return "zero";
    case 1: return "one";
    case 2: return "two";
    case 3: return "three";
    case 4: return "four";
    case 5: return "five";
    case 6: return "six";
    default: return "many";
    }
}

static int compare(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    /* Yields -1, 0 or 1 without subtracting the values, which could overflow for operands far
       apart. */
    return (x > y) - (x < y);
}

static int apply(binop f, int a, int b) { return f(a, b); }

int main(void)
{
    int i, acc = 1, v[32];
    /* The mask keeps acc within 0 to 65535 even after a negative difference, so multiplying by at
       most 42 cannot overflow. The first five results are 4, 0, 0, 0 and 7. */
    for (i = 0; i < 40; i++)
        acc = ops[i % 5](acc, i + 3) & 0xffff;
    printf("acc %d\n", acc);
    for (i = 0; i < 5; i++)
        printf("%s %d\n", handlers[i].name, apply(handlers[i].fn, 100 + i, 7));
    acc = 0;
    for (i = -2; i < 12; i++)
        acc += classify(i);
    printf("classify sum %d\n", acc);
    for (i = 0; i < 9; i++)
        printf("%s%c", word((unsigned)i), i == 8 ? '\n' : ' ');
    /* Gives distinct values from 0 to 100 in scrambled order, starting 0, 41, 82, 22, so the
       sorted result does not depend on how qsort treats equal elements. */
    for (i = 0; i < 32; i++)
        v[i] = (i * 7919) % 101;
    qsort(v, 32, sizeof v[0], compare);
    for (i = 0; i < 32; i += 4)
        printf("%d ", v[i]);
    printf("\n");
    return 0;
}
