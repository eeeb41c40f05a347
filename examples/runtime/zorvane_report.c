/* Example runtime for programs instrumented by pellork, linked with them
   uninstrumented (gcc -m32 -no-pie ... zorvane_report.c).

   Level 1: at exit it prints the three counters of the level-1 hook file.
   Level 2: the hook routines of examples/hooks/zorvane_hooks2_x86.s call
   zorvane_rt_access for every access, which counts it by kind in the
   instruction's record; at exit it prints the instruction count and the
   source lines with the most accesses, largest first, with the totals.

   The report goes to standard error, or to the file named by
   ZORVANE_REPORT. ZORVANE_LINES sets how many source lines it shows (10
   by default). When ZORVANE_TRACE names a file, every access is also
   written there as four 32-bit words: the return address of the hook
   call, kind << 8 | size (kinds 1 read, 2 write, 3 modify), the accessed
   address and the address of the instruction's record. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Defined by the hook file of either level (common symbols). The two
   access counters only exist at level 1. */
extern unsigned long long zorvane_icount;
extern unsigned long long zorvane_level1_reads __attribute__((weak));
extern unsigned long long zorvane_level1_writes __attribute__((weak));

/* Each level-2 unit puts the address of its cost-centre table into this
   section; the linker provides its bounds. Weak, so that level-1 programs
   without the section link too. */
extern const unsigned *const __start_zorvane_tables[] __attribute__((weak));
extern const unsigned *const __stop_zorvane_tables[] __attribute__((weak));

/* A table: the numbers of file names, function names and records, the
   address of the first record, then the names as 0-terminated strings (the
   file names, then the function names). A record: file index, line,
   function index, then four words that pellork leaves zero; this runtime
   counts the reads, writes and modifies in the first three of them. */
enum { T_FILES, T_FUNCS, T_RECORDS, T_FIRST, T_STRINGS };
enum { R_FILE, R_LINE, R_FUNC, R_READS, R_WRITES, R_MODIFIES, RECORD_WORDS = 7 };

static int trace_fd = -2;
static unsigned trace_buf[4 * 4096];
static unsigned trace_used;

static void trace_flush(void)
{
    unsigned off = 0, bytes = trace_used * 4u;
    while (off < bytes) {
        ssize_t n = write(trace_fd, (const char *)trace_buf + off, bytes - off);
        if (n <= 0) { perror("zorvane trace"); _exit(99); }
        off += (unsigned)n;
    }
    trace_used = 0;
}

/* Called by the hook routines for every access. Integer work only: the
   program's floating-point registers are live. */
void zorvane_rt_access(unsigned code, unsigned ret, unsigned addr, unsigned *record)
{
    record[R_READS + (code >> 8) - 1]++;
    if (trace_fd == -2) {
        const char *path = getenv("ZORVANE_TRACE");
        trace_fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    if (trace_fd >= 0) {
        unsigned *e = trace_buf + trace_used;
        e[0] = ret; e[1] = code; e[2] = addr; e[3] = (unsigned)record;
        trace_used += 4;
        if (trace_used == sizeof trace_buf / sizeof trace_buf[0])
            trace_flush();
    }
}

/* The accesses of one source line, summed over its records. */
struct line {
    const char *file, *func;
    unsigned line;
    unsigned long long n[3];
};

static unsigned long long total(const struct line *l)
{
    return l->n[0] + l->n[1] + l->n[2];
}

static int by_place(const void *a, const void *b)
{
    const struct line *x = a, *y = b;
    int c = strcmp(x->file, y->file);
    if (!c) c = strcmp(x->func, y->func);
    if (!c && x->line != y->line) c = x->line < y->line ? -1 : 1;
    return c;
}

static int by_accesses(const void *a, const void *b)
{
    unsigned long long x = total(a), y = total(b);
    return x != y ? (x > y ? -1 : 1) : by_place(a, b);
}

/* Every record of every table with at least one access, merged per source
   line (file, function, line); *count gets the number of lines. */
static struct line *collect(unsigned *count, unsigned *units)
{
    const unsigned *const *t;
    unsigned n = 0, cap = 0, i, k;
    struct line *lines = NULL;
    for (t = __start_zorvane_tables; t < __stop_zorvane_tables; t++) {
        const unsigned *table = *t;
        const unsigned *rec = (const unsigned *)table[T_FIRST];
        unsigned names = table[T_FILES] + table[T_FUNCS];
        const char **name = malloc((names + 1) * sizeof *name);
        const char *s = (const char *)(table + T_STRINGS);
        for (k = 0; k < names; k++, s += strlen(s) + 1)
            name[k] = s;
        for (i = 0; i < table[T_RECORDS]; i++, rec += RECORD_WORDS) {
            if (!(rec[R_READS] | rec[R_WRITES] | rec[R_MODIFIES]))
                continue;
            if (n == cap) {
                cap = cap ? 2 * cap : 256;
                lines = realloc(lines, cap * sizeof *lines);
                if (!lines) { perror("zorvane report"); _exit(98); }
            }
            lines[n].file = name[rec[R_FILE]];
            lines[n].func = name[table[T_FILES] + rec[R_FUNC]];
            lines[n].line = rec[R_LINE];
            for (k = 0; k < 3; k++)
                lines[n].n[k] = rec[R_READS + k];
            n++;
        }
        /* The names stay in the table; only the index goes. */
        free(name);
        ++*units;
    }
    qsort(lines, n, sizeof *lines, by_place);
    for (i = k = 0; i < n; i++) {
        if (k && !by_place(&lines[k - 1], &lines[i])) {
            int j;
            for (j = 0; j < 3; j++)
                lines[k - 1].n[j] += lines[i].n[j];
        } else {
            lines[k++] = lines[i];
        }
    }
    *count = k;
    return lines;
}

static void report_level2(FILE *out)
{
    unsigned n, units = 0, shown = 10, i;
    unsigned long long sum[3] = {0, 0, 0};
    const char *env = getenv("ZORVANE_LINES");
    struct line *lines = collect(&n, &units);
    if (env && atoi(env) > 0)
        shown = (unsigned)atoi(env);
    if (shown > n)
        shown = n;
    qsort(lines, n, sizeof *lines, by_accesses);
    for (i = 0; i < n; i++) {
        sum[0] += lines[i].n[0]; sum[1] += lines[i].n[1]; sum[2] += lines[i].n[2];
    }
    fprintf(out, "zorvane: memory accesses of %u unit%s by source line, %u of %u lines:\n",
            units, units == 1 ? "" : "s", shown, n);
    fprintf(out, "%12s %12s %12s  %s\n", "reads", "writes", "modifies", "file:line function");
    for (i = 0; i < shown; i++)
        fprintf(out, "%12llu %12llu %12llu  %s:%u %s\n", lines[i].n[0], lines[i].n[1],
                lines[i].n[2], lines[i].file, lines[i].line, lines[i].func);
    fprintf(out, "%12llu %12llu %12llu  total\n", sum[0], sum[1], sum[2]);
    free(lines);
}

__attribute__((destructor)) static void zorvane_report(void)
{
    const char *path = getenv("ZORVANE_REPORT");
    FILE *out = path ? fopen(path, "w") : stderr;
    if (!out) { perror(path); _exit(98); }
    if (trace_fd >= 0)
        trace_flush();
    fprintf(out, "zorvane: %llu instructions", zorvane_icount);
    if (&zorvane_level1_reads && &zorvane_level1_writes)
        fprintf(out, ", %llu reads, %llu writes", zorvane_level1_reads, zorvane_level1_writes);
    fprintf(out, "\n");
    if (__start_zorvane_tables)
        report_level2(out);
    if (out != stderr)
        fclose(out);
}
