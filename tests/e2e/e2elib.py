"""What the end-to-end tests share: the test programs, the compiler options
that turn them into assembly, and the respelling recipe that every unit goes
through before pellork reads it."""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")
# The recipe file of the repository itself, as a user runs it.
RECIPE = os.path.normpath(os.path.join(HERE, "..", "..", "respell.sed"))

CFLAGS = ["-m32", "-S", "-gstabs", "-march=i386", "-fno-pie", "-fno-pic",
          "-fno-stack-protector", "-fcf-protection=none",
          "-fno-asynchronous-unwind-tables"]
OPT_LEVELS = ("-O0", "-O2")


def discover():
    """(name, directory, sources) of every test program: a .c file of
    programs/, or a directory whose .c files form one program."""
    progs = []
    for name in sorted(os.listdir(PROGRAMS)):
        path = os.path.join(PROGRAMS, name)
        if name.endswith(".c") and os.path.isfile(path):
            progs.append((name[:-2], PROGRAMS, [name]))
        elif os.path.isdir(path):
            srcs = sorted(f for f in os.listdir(path) if f.endswith(".c"))
            if srcs:
                progs.append((name, path, srcs))
    return progs


def respell(text):
    """The unit's text through the recipe (sed -f respell.sed)."""
    r = subprocess.run(["sed", "-f", RECIPE], input=text.encode("latin-1"),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if r.returncode != 0:
        raise RuntimeError("sed -f %s failed (%d): %s" % (
            RECIPE, r.returncode, r.stderr.decode("latin-1")))
    return r.stdout.decode("latin-1")


def mnemonics(text):
    """The first words of the text's statements (lines, and the parts of a
    line between semicolons, as in "rep; movsl"): the instruction names,
    with the directives and labels."""
    return {st.split()[0] for line in text.split("\n") for st in line.split(";") if st.split()}
