// The digit table against ICU, which only the Linux build has: the table is generated from ICU
// (scripts/gen_digit_table.sh) and both editions read digits through it.
#include "store/growth_stage.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <ios>

TEST(DigitTable, AgreesWithIcuOnEveryCodePoint) {
    // The table both editions use, against the ICU it was generated from (scripts/gen_digit_table.sh).
    int digits = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        int expected = u_charType(c) == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(c) : -1;
        ASSERT_EQ(store::decimal_digit_value(static_cast<char32_t>(c)), expected) << std::hex << "U+" << c;
        if (expected >= 0) ++digits;
    }
    EXPECT_EQ(digits, 680);  // 68 runs of ten in ICU 72 (Unicode 15)
}
