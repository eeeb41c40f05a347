/* Declares shift and rotate functions, with the unsigned types that give some their operand
   widths. */
typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;

int half(int x);
short half16(short x);
signed char half8(signed char x);
u16 uhalf16(u16 x);
u8 uhalf8(u8 x);
u32 rotl1(u32 x);
u8 rotr8(u8 x);
int popcount(u32 x);
u32 bitrev(u32 x);
/* w must point to two elements: w[0] is halved, w[1] doubled. */
void halve_all(u32 *w, short *s, signed char *c, int *n);
