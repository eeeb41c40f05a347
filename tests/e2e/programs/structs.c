/* Structures: member access, arrays of structures, structure assignment
   and structure return (large enough to become block copies), bit-fields. */
#include <stdio.h>
#include <string.h>

struct point { int x, y; };

struct shape {
    char name[12];
    struct point corner[4];
    unsigned short flags;
    unsigned char kind;
    int area;
};

struct bits { unsigned a : 4, b : 4, c : 8; int d : 8; };

static struct shape shapes[8];

static struct shape make_shape(int k)
{
    struct shape s;
    int i;
    memset(&s, 0, sizeof s);
    sprintf(s.name, "shape%d", k);
    for (i = 0; i < 4; i++) {
        s.corner[i].x = k + i * 3;
        s.corner[i].y = k * 2 - i;
    }
    s.flags = (unsigned short)(k * 257);
    s.kind = (unsigned char)(k + 'A');
    s.area = 0;
    return s;
}

/* Corner 2 lies 6 to the right of corner 0 and corner 3 lies 3 below it, whatever k is, so each
   shape from make_shape has area 18. */
static int area(const struct shape *s)
{
    int w = s->corner[2].x - s->corner[0].x;
    int h = s->corner[0].y - s->corner[3].y;
    return w * h;
}

/* The whole structures are exchanged through a copy, so names, flags and areas move together. */
static void swap_shapes(struct shape *a, struct shape *b)
{
    struct shape t = *a;
    *a = *b;
    *b = t;
}

/* The unsigned fields keep just their low bits. For v = 15, a is 15, b is 75 cut to 11, c is 105
   and d is 7, which gives 138. */
static int pack(struct bits *b, int v)
{
    b->a = (unsigned)v;
    b->b = (unsigned)(v * 5);
    b->c = (unsigned)(v * 7);
    b->d = v - 8;
    return (int)(b->a + b->b + b->c) + b->d;
}

int main(void)
{
    int i, total = 0;
    struct bits bb;
    for (i = 0; i < 8; i++) {
        shapes[i] = make_shape(i);
        /* make_shape returns an area of zero, so this must follow the assignment that fills in the
           corners. */
        shapes[i].area = area(&shapes[i]);
    }
    /* Four swaps of opposite ends reverse the array, so shape7 is printed first. */
    for (i = 0; i < 4; i++)
        swap_shapes(&shapes[i], &shapes[7 - i]);
    for (i = 0; i < 8; i++) {
        printf("%s %c %u %d\n", shapes[i].name, shapes[i].kind,
               shapes[i].flags, shapes[i].area);
        total += shapes[i].area; /* e2e-loop: 8 in main */
    }
    memset(&bb, 0, sizeof bb);
    for (i = 0; i < 16; i++)
        total += pack(&bb, i);
    printf("total %d\n", total);
    return 0;
}
