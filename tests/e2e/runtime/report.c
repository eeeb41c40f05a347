/* Run-time part of the end-to-end tests, linked uninstrumented into every
   instrumented test program.

   At exit it writes the three counters, and for level-2 programs the access
   counts that the hook routines kept in each unit's cost-centre records, to
   the file named by ZORVANE_REPORT (standard error when unset), so that the
   program's own standard output stays comparable with the original's.

   Level-2 hook routines call zorvane_rt_access for every access.  When
   ZORVANE_TRACE names a file, every access is also written there as four
   32-bit words: return address of the hook call, kind and size
   (kind << 8 | size, kinds 1 read, 2 modify, 3 write), accessed address,
   address of the instruction's record. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Defined by the hook text of every instrumented unit (common symbols). */
extern unsigned long long zorvane_icount, zorvane_level1_reads, zorvane_level1_writes;

/* Each level-2 unit puts the address of its cost-centre table into this
   section; the linker provides its bounds.  Weak, so that level-1 programs
   without the section link too. */
extern const unsigned *const __start_zorvane_tables[] __attribute__((weak));
extern const unsigned *const __stop_zorvane_tables[] __attribute__((weak));

/* Words of a 7-word point record: file index, line, function index, then
   the four words the instrumenter leaves zero, used here as counters. */
enum { R_FILE, R_LINE, R_FUNC, R_RD, R_MO, R_WR, R_SIZES, RECORD_WORDS };

static int trace_fd = -2;
static unsigned trace_buf[4 * 4096];
static unsigned trace_used;
static unsigned long long hook_calls;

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

void zorvane_rt_access(unsigned code, unsigned ret, unsigned addr, unsigned *record)
{
    unsigned kind = code >> 8, size = code & 0xffu;
    hook_calls++;
    record[R_RD + kind - 1]++;
    record[R_SIZES] |= size << (8 * (kind - 1));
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

/* The n-th string of a table's string section. */
static const char *table_string(const unsigned *table, unsigned n)
{
    const char *s = (const char *)(table + 4);
    while (n--)
        s += strlen(s) + 1;
    return s;
}

static const unsigned *sort_table;
static int by_site(const void *a, const void *b)
{
    const unsigned *buckets = (const unsigned *)sort_table[3];
    const unsigned *x = buckets + RECORD_WORDS * *(const unsigned *)a;
    const unsigned *y = buckets + RECORD_WORDS * *(const unsigned *)b;
    int k;
    static const int keys[] = { R_FILE, R_FUNC, R_LINE };
    for (k = 0; k < 3; k++)
        if (x[keys[k]] != y[keys[k]])
            return x[keys[k]] < y[keys[k]] ? -1 : 1;
    return *(const unsigned *)a < *(const unsigned *)b ? -1 : 1;
}

/* One line per (file, function, line) with the read, modify and write
   counts of all records of that site; sites never reached are left out. */
static void report_table(FILE *out, const unsigned *table)
{
    unsigned n_files = table[0], n_points = table[2], i;
    const unsigned *buckets = (const unsigned *)table[3];
    unsigned *order = malloc((n_points + 1) * sizeof *order);
    fprintf(out, "table files %u funcs %u points %u\n", table[0], table[1], n_points);
    for (i = 0; i < n_points; i++)
        order[i] = i;
    sort_table = table;
    qsort(order, n_points, sizeof *order, by_site);
    for (i = 0; i < n_points;) {
        const unsigned *r = buckets + RECORD_WORDS * order[i];
        unsigned long long rd = 0, mo = 0, wr = 0;
        unsigned j = i;
        while (j < n_points) {
            const unsigned *q = buckets + RECORD_WORDS * order[j];
            if (q[R_FILE] != r[R_FILE] || q[R_FUNC] != r[R_FUNC] || q[R_LINE] != r[R_LINE])
                break;
            rd += q[R_RD]; mo += q[R_MO]; wr += q[R_WR];
            j++;
        }
        if (rd + mo + wr)
            fprintf(out, "site\t%s\t%s\t%u\t%llu\t%llu\t%llu\n", table_string(table, r[R_FILE]),
                    table_string(table, n_files + r[R_FUNC]), r[R_LINE], rd, mo, wr);
        i = j;
    }
    free(order);
}

__attribute__((destructor)) static void zorvane_report(void)
{
    const char *path = getenv("ZORVANE_REPORT");
    FILE *out = path ? fopen(path, "w") : stderr;
    const unsigned *const *t;
    unsigned long long rd = 0, mo = 0, wr = 0;
    if (!out) { perror(path); _exit(98); }
    if (trace_fd >= 0)
        trace_flush();
    fprintf(out, "icount %llu\nreads %llu\nwrites %llu\n",
            zorvane_icount, zorvane_level1_reads, zorvane_level1_writes);
    if (__start_zorvane_tables) {
        for (t = __start_zorvane_tables; t < __stop_zorvane_tables; t++) {
            const unsigned *buckets = (const unsigned *)(*t)[3], *r;
            for (r = buckets; r < buckets + RECORD_WORDS * (*t)[2]; r += RECORD_WORDS) {
                rd += r[R_RD]; mo += r[R_MO]; wr += r[R_WR];
            }
            report_table(out, *t);
        }
    }
    fprintf(out, "hooks %llu rd %llu mo %llu wr %llu\n", hook_calls, rd, mo, wr);
    if (out != stderr)
        fclose(out);
}
