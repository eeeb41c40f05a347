#include "model/Digits.h"

namespace pellork {

char* writeInt(char* out, std::int32_t n) {
    // Digits are produced from the magnitude, which INT_MIN has too, two at
    // a time from the last, straight into their places.
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    std::uint32_t m = static_cast<std::uint32_t>(n);
    if (n < 0) {
        *out++ = '-';
        m = 0u - m;
    }
    int digits = 1;
    for (std::uint32_t bound = 10; digits < 10 && m >= bound; bound *= 10) ++digits;
    char* end = out + digits;
    char* d = end;
    while (m >= 100) {
        std::uint32_t r = m % 100;
        m /= 100;
        d -= 2;
        d[0] = kPairs[2 * r];
        d[1] = kPairs[2 * r + 1];
    }
    if (m >= 10) {
        d[-2] = kPairs[2 * m];
        d[-1] = kPairs[2 * m + 1];
    } else {
        d[-1] = static_cast<char>('0' + m);
    }
    return end;
}

}  // namespace pellork
