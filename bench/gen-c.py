#!/usr/bin/env python3
"""Writes a large generated C compilation unit for the benchmark.

usage: gen-c.py UNIT FUNCTIONS [SEED]

Every function is a few statement blocks drawn at random: loops over int,
short and char arrays, loops over arrays of structs, nested loops over a
matrix, switches, pointer walks over a linked list, integer and double
arithmetic, calls to earlier functions. All names carry the unit's prefix so
that units generated with different UNIT values can be linked together.

The code avoids the constructs for which the compiler emits instructions or
forms outside the instrumenter's instruction set: signed or unsigned division
by two and shifts by one (the one-operand shift form), struct assignment and
zero-initialised local arrays (rep-prefixed string instructions on one line),
and conditional moves (not generated at -O0 for i386 anyway).
"""
import random
import sys


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    unit = int(sys.argv[1])
    nfun = int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rnd = random.Random(seed * 1000003 + unit)
    p = "u%d_" % unit
    out = []
    w = out.append

    w("/* generated benchmark unit %d: %d functions */\n" % (unit, nfun))
    w("struct %srec { int key; short tag; char kind; unsigned flags; int vals[4]; double weight; };\n" % p)
    w("struct %snode { int value; struct %snode *next; unsigned char mark; };\n" % (p, p))
    w("int %sia[256];\n" % p)
    w("unsigned %sua[256];\n" % p)
    w("short %ssa[256];\n" % p)
    w("unsigned char %sca[256];\n" % p)
    w("double %sda[64];\n" % p)
    w("int %smat[16][16];\n" % p)
    w("struct %srec %srecs[64];\n" % (p, p))
    w("struct %snode %snodes[64];\n" % (p, p))
    w("int %scounter;\n" % p)
    w("static const char %smsg[] = \"benchmark unit %d\";\n\n" % (p, unit))

    # Shift counts and divisors that never give the one-operand shift form.
    shifts = [2, 3, 4, 5, 6, 7]
    divisors = [6, 10, 13, 17, 25, 100, 1000]
    # Multipliers for which the compiler's shift-and-add expansion of a
    # constant multiplication (used in short arithmetic) never shifts by one.
    mults = [5, 7, 9, 17, 21, 25, 29, 31, 33, 35, 37, 39, 41, 57, 63, 65, 69, 71, 73, 79, 81, 85]
    ops = ["+", "-", "^", "|", "&"]

    def mult():
        return rnd.choice(mults)

    def c(lo=1, hi=97):
        return rnd.randint(lo, hi)

    def block_int_loop(fn):
        op = rnd.choice(ops)
        return (
            "    for (i = 0; i < n && i < 256; i++) {\n"
            "        s = s %s (%sia[i] * %d);\n"
            "        s += (%sia[(i + %d) & 255] >> %d) %s %d;\n"
            "        %sia[i] = s & 0x%x;\n"
            "    }\n" % (op, p, mult(), p, c(1, 50), rnd.choice(shifts), rnd.choice(ops), c(), p, c(255, 65535))
        )

    def block_unsigned(fn):
        return (
            "    for (i = 0; i < n && i < 256; i++) {\n"
            "        u = %sua[i] * %du + (u << %d);\n"
            "        u ^= u >> %d;\n"
            "        if (%sua[i] != 0) u += u %% (%sua[i] | 1u);\n"
            "        %sua[(i * %d) & 255] = u / %du;\n"
            "    }\n"
            "    s += (int)(u & 0xffff);\n"
            % (p, mult(), rnd.choice(shifts), rnd.choice(shifts), p, p, p, mult(), rnd.choice(divisors))
        )

    def block_short_char(fn):
        return (
            "    for (i = 0; i < n && i < 256; i++) {\n"
            "        %ssa[i] = (short)(%ssa[i] + %sca[i] * %d);\n"
            "        %sca[i] = (unsigned char)(%sca[i] ^ (%ssa[i] >> %d));\n"
            "        if (%ssa[i] > %d) s -= %ssa[i]; else s += %sca[i];\n"
            "    }\n"
            % (p, p, p, mult(), p, p, p, rnd.choice(shifts), p, c(10, 1000), p, p)
        )

    def block_struct(fn):
        return (
            "    for (i = 0; i < n && i < 64; i++) {\n"
            "        struct %srec *r = &%srecs[i];\n"
            "        r->key = r->key * %d + i;\n"
            "        r->tag = (short)(r->tag + r->kind);\n"
            "        r->kind = (char)(r->key & 0x%x);\n"
            "        r->flags |= 1u << (i & 31);\n"
            "        for (j = 0; j < 4; j++)\n"
            "            r->vals[j] += r->key ^ j;\n"
            "        s += r->vals[%d] - r->tag;\n"
            "    }\n" % (p, p, mult(), c(15, 127), rnd.randint(0, 3))
        )

    def block_matrix(fn):
        return (
            "    for (i = 0; i < 16; i++)\n"
            "        for (j = 0; j < 16; j++) {\n"
            "            %smat[i][j] += %smat[j][i] * %d - %smat[(i + %d) & 15][j];\n"
            "            s += %smat[i][j] / %d;\n"
            "        }\n" % (p, p, mult(), p, c(1, 15), p, rnd.choice(divisors))
        )

    def block_switch(fn):
        cases = "".join(
            "        case %d: s += %d; %sia[%d]++; break;\n" % (k, c(), p, c(0, 255)) for k in range(rnd.randint(4, 9))
        )
        return (
            "    for (i = 0; i < n; i++) {\n"
            "        switch ((s + i) & 15) {\n"
            "%s"
            "        default: s -= %d; break;\n"
            "        }\n"
            "    }\n" % (cases, c())
        )

    def block_list(fn):
        return (
            "    {\n"
            "        struct %snode *q = &%snodes[n & 63];\n"
            "        int steps = 0;\n"
            "        while (q != 0 && steps < %d) {\n"
            "            q->value += s;\n"
            "            q->mark = (unsigned char)(q->mark + 1);\n"
            "            s ^= q->value;\n"
            "            q = q->next;\n"
            "            steps++;\n"
            "        }\n"
            "    }\n" % (p, p, c(10, 64))
        )

    def block_double(fn):
        return (
            "    for (i = 0; i < n && i < 64; i++) {\n"
            "        d = d * %d.25 + %sda[i] - %srecs[i & 63].weight;\n"
            "        %sda[i] = d / %d.5;\n"
            "    }\n"
            "    s += (int)d;\n" % (c(1, 9), p, p, p, c(1, 9))
        )

    def block_arith(fn):
        a, b = rnd.choice(divisors), rnd.choice(divisors)
        return (
            "    t = s * %d + n;\n"
            "    t = t / %d + t %% %d;\n"
            "    t = (t << %d) - (t >> %d);\n"
            "    if (t > s) s = t - s; else s = s - t;\n"
            "    s = s %s (n * %d);\n"
            "    %scounter += s & 0x%x;\n"
            % (mult(), a, b, rnd.choice(shifts), rnd.choice(shifts), rnd.choice(ops), mult(), p, c(15, 255))
        )

    def block_call(fn):
        if fn == 0:
            return "    s += %smsg[n & 15];\n" % p
        k = rnd.randint(max(0, fn - 50), fn - 1)
        return "    s += %sf%d(n - 1, s & 0xff, &%sia[%d]);\n" % (p, k, p, c(0, 200))

    blocks = [block_int_loop, block_unsigned, block_short_char, block_struct, block_matrix,
              block_switch, block_list, block_double, block_arith, block_call]

    for fn in range(nfun):
        w("int %sf%d(int n, int m, int *out)\n{\n" % (p, fn))
        w("    int i, j, s = m, t;\n    unsigned u = (unsigned)n;\n    double d = %d.0;\n" % c())
        w("    (void)j; (void)t; (void)u; (void)d;\n")
        w("    if (n <= 0) return m;\n")
        for _ in range(rnd.randint(2, 4)):
            w(rnd.choice(blocks)(fn))
        w("    *out = s;\n    return s + %d;\n}\n\n" % c())

    w("int %sentry(int n)\n{\n    int r = 0, sink;\n" % p)
    for fn in range(0, nfun, max(1, nfun // 50)):
        w("    r += %sf%d(n, r, &sink);\n" % (p, fn))
    w("    return r;\n}\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
