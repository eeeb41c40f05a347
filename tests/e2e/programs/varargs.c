/* Variable argument lists: a summing function, a small formatter of our
   own that walks va_list, and the C library's printf family. */
#include <stdarg.h>
#include <stdio.h>

/* `count` is the number of int arguments that follow, since a variadic function cannot find that
   out itself. The loop ends before the first `va_arg` when it is 0, so `sum(0)` gives 0. */
static int sum(int count, ...)
{
    va_list ap;
    int s = 0;
    va_start(ap, count);
    while (count-- > 0)
        s += va_arg(ap, int);
    va_end(ap);
    return s;
}

static double mean(int count, ...)
{
    va_list ap;
    double s = 0.0;
    int i;
    va_start(ap, count);
    for (i = 0; i < count; i++)
        s += va_arg(ap, double);
    va_end(ap);
    return s / count;
}

/* Writes the arguments described by fmt ('d' int, 's' string, 'c' char,
   'L' long long) into buf; returns the length. */
static int format(char *buf, const char *fmt, ...)
{
    va_list ap;
    char *p = buf;
    va_start(ap, fmt);
    for (; *fmt; fmt++) {
        switch (*fmt) {
        case 'd': {
            int v = va_arg(ap, int);
            char tmp[16];
            int n = 0;
            /* Negating in unsigned arithmetic is defined for the most negative int too, where `-v`
               would overflow. */
            unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v;
            if (v < 0) *p++ = '-';
            /* Digits come out lowest first, so 1234 is held as 4, 3, 2, 1 and the next loop copies
               them backwards. The do-while gives 0 its one digit. */
            do { tmp[n++] = (char)('0' + u % 10u); u /= 10u; } while (u);
            while (n) *p++ = tmp[--n];
            break;
        }
        case 's': {
            const char *s = va_arg(ap, const char *);
            while (*s) *p++ = *s++;
            break;
        }
        /* A char argument is promoted to int in a variadic call, so it must be fetched as int. */
        case 'c':
            *p++ = (char)va_arg(ap, int);
            break;
        case 'L': {
            long long v = va_arg(ap, long long);
            p += sprintf(p, "%lld", v);
            break;
        }
        /* An unknown letter takes no argument, so later letters still match theirs. */
        default:
            *p++ = '?';
        }
        *p++ = ' ';
    }
    *p = 0;
    va_end(ap);
    return (int)(p - buf);
}

static void report(const char *tag, const char *fmt, ...)
{
    va_list ap;
    printf("[%s] ", tag);
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    putchar('\n');
}

int main(void)
{
    char buf[128];
    int n;
    printf("sum %d %d %d\n", sum(0), sum(3, 1, 2, 3), sum(6, 10, -20, 30, -40, 50, 7));
    printf("mean %.3f\n", mean(4, 1.5, 2.25, -3.0, 8.0));
    /* Gives `-1234 word Z -9876543210 0 ? ` with a space after every item, 29 characters in all. */
    n = format(buf, "dscLdx", -1234, "word", 'Z', -9876543210LL, 0);
    printf("%d <%s>\n", n, buf);
    report("info", "%d items, %s, %5.2f%%, %x", 42, "ok", 99.5, 0xbeefu);
    report("long", "%lld %llu", -123456789012345LL, 18446744073709551615ULL);
    return 0;
}
