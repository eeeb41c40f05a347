/* Block moves and fills: structure copies, memset and memcpy of known
   sizes, and byte loops over strings. */
#include <stdio.h>
#include <string.h>

struct block { int words[40]; char tag[24]; };

static struct block blocks[6];
static char text[256];

static size_t my_strlen(const char *s)
{
    const char *p = s;
    while (*p) p++;
    return (size_t)(p - s);
}

static void my_strcpy(char *d, const char *s)
{
    while ((*d++ = *s++) != 0)
        ;
}

/* Stops at the first difference or at the end of a. Against "zyx" the reversed alphabet still has
   'w' where the other string ends, so the result is 119. */
static int my_strcmp(const char *a, const char *b)
{
    while (*a && *a == *b) { a++; b++; }
    return (unsigned char)*a - (unsigned char)*b;
}

static void reverse(char *s)
{
    size_t n = my_strlen(s), i;
    /* Written without n - 1 so that an empty string does not wrap the unsigned length. For 26
       characters it makes 13 swaps. */
    for (i = 0; i + 1 < n - i; i++) {
        char t = s[i];
        s[i] = s[n - 1 - i];
        s[n - 1 - i] = t;
    }
}

int main(void)
{
    int i, j, sum = 0;
    struct block b;
    memset(&b, 0, sizeof b);
    for (i = 0; i < 40; i++)
        b.words[i] = i * i;
    strcpy(b.tag, "block");
    for (i = 0; i < 6; i++) {
        /* Assignment copies the whole structure, so the next line changes just the copy, while the
           step added to b.words[0] reaches later blocks. The final sum is 123245. */
        blocks[i] = b;
        blocks[i].words[i] = -i;
        b.words[0] += 5;
    }
    for (i = 0; i < 6; i++)
        for (j = 0; j < 40; j++)
            sum += blocks[i].words[j];
    printf("sum %d tag %s\n", sum, blocks[5].tag);
    memset(text, 'x', 100);
    /* The 26 bytes are 25 characters and the terminator, so the length printed next is 125. */
    memcpy(text + 100, "-- the quick brown fox --", 26);
    printf("len %u\n", (unsigned)my_strlen(text));
    my_strcpy(text, "abcdefghijklmnopqrstuvwxyz");
    reverse(text);
    printf("%s %d %d\n", text, my_strcmp(text, "zyx"), my_strcmp("same", "same"));
    memset(blocks, 0, sizeof blocks);
    printf("cleared %d\n", blocks[3].words[7]);
    return 0;
}
