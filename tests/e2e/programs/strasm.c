/* Repeated string instructions written by hand: compare and scan loops
   that stop early, and moves and fills of words and bytes, including
   counts of zero. */
#include <stdio.h>

static int rep_compare(const char *a, const char *b, unsigned n)
{
    int r;
    /* testl sets the flags to "equal" first, because repz cmpsb leaves them untouched when the
       count is zero; the result is then 0. Otherwise the last byte pair decides: "abcdef" against
       "abcxef" stops at d and x, setb gives 1, and 0 - 1 is widened to -1. */
    __asm__ volatile("xorl %%eax, %%eax\n\t"
                     "testl %%ecx, %%ecx\n\t"
                     "repz cmpsb\n\t"
                     "seta %%al\n\t"
                     "setb %%dl\n\t"
                     "subb %%dl, %%al\n\t"
                     "movsbl %%al, %%eax"
                     : "=&a"(r), "+S"(a), "+D"(b), "+c"(n)
                     :
                     : "edx", "memory", "cc");
    return r;
}

static unsigned rep_length(const char *s)
{
    /* The count starts at all ones and drops once per byte scanned, terminator included. For "x"
       two bytes leave 0xfffffffd, notl makes that 2 and decl 1. */
    unsigned n = 0xffffffffu;
    __asm__ volatile("xorl %%eax, %%eax\n\t"
                     "repnz scasb\n\t"
                     "notl %%ecx\n\t"
                     "decl %%ecx"
                     : "+c"(n), "+D"(s)
                     :
                     : "eax", "memory", "cc");
    return n;
}

/* Index of the first byte equal to c among n, or n. */
static unsigned rep_find(const char *s, char c, unsigned n)
{
    const char *p = s;
    unsigned left = n;
    /* A zero count must leave early, as the scan would set no flags for jnz and p[-1] would lie
       before the string. */
    if (n == 0)
        return 0;
    /* The scan stops one byte past a match, so decl steps back onto it; jnz skips that step when
       nothing matched. The %= puts a unique number in the label, so inlined copies do not clash. */
    __asm__ volatile("repnz scasb\n\t"
                     "jnz .Lzorvane_e2e_nf%=\n\t"
                     "decl %%edi\n"
                     ".Lzorvane_e2e_nf%=:"
                     : "+c"(left), "+D"(p)
                     : "a"(c)
                     : "memory", "cc");
    return p == s + n && p[-1] != c ? n : (unsigned)(p - s);
}

static void rep_fill_words(short *d, short v, unsigned n)
{
    __asm__ volatile("rep stosw" : "+D"(d), "+c"(n) : "a"(v) : "memory");
}

static void rep_copy_words(short *d, const short *s, unsigned n)
{
    __asm__ volatile("rep movsw" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}

static void rep_copy_bytes(char *d, const char *s, unsigned n)
{
    /* Here the prefix stands on a line of its own, unlike in the word routines above. */
    __asm__ volatile("rep\n\tmovsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}

static short words[40], copy[40];
static char buf[64];

int main(void)
{
    static const char *pairs[][2] = {
        { "abcdef", "abcdef" }, { "abcdef", "abcxef" }, { "abcxef", "abcdef" },
        { "", "" }, { "zebra", "zebu" },
    };
    unsigned i, total = 0;
    for (i = 0; i < 5; i++)
        printf("cmp %d %d\n", rep_compare(pairs[i][0], pairs[i][1], 6),
               rep_compare(pairs[i][0], pairs[i][1], 0));
    printf("len %u %u %u\n", rep_length(""), rep_length("x"), rep_length("hello, world"));
    printf("find %u %u %u %u\n", rep_find("hello", 'l', 5), rep_find("hello", 'z', 5),
           rep_find("hello", 'h', 0), rep_find("hello", 'o', 5));
    /* Leaves 35 sevens and five values of -3; the last fill has count zero and changes nothing.
       The unsigned total wraps on the negative values but still ends at 230. */
    rep_fill_words(words, 7, 40);
    rep_fill_words(words + 10, -3, 5);
    rep_fill_words(words, 1, 0);
    rep_copy_words(copy, words, 40);
    for (i = 0; i < 40; i++)
        total += (unsigned)copy[i];
    /* The 18 bytes are 17 characters and the terminator. */
    rep_copy_bytes(buf, "rep movsb at work", 18);
    rep_copy_bytes(buf + 3, "XYZ", 0);
    printf("words %u bytes %s\n", total, buf);
    return 0;
}
