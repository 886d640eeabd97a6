// The shared record byte for byte: little-endian, no padding, the marker checked.
#include "trayclock/SharedData.h"

#include <gtest/gtest.h>

using namespace quorvel::trayclock;

TEST(SharedDataTest, TheRecordIsSeventeenLittleEndianBytes)
{
    const SharedRecord record{0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du, kSharedRecordMarker};
    const SharedRecordBytes bytes = encodeSharedRecord(record);
    const SharedRecordBytes expected{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                     0x0D, 0x0E, 0x0F, 0x10, kSharedRecordMarker};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(decodeSharedRecord(bytes.data(), bytes.size()), record);

    SharedRecordBytes foreign = bytes;
    foreign[16] = 0;
    EXPECT_FALSE(decodeSharedRecord(foreign.data(), foreign.size()).has_value()) << "another marker";
    EXPECT_FALSE(decodeSharedRecord(bytes.data(), 16).has_value()) << "too short";
    EXPECT_FALSE(decodeSharedRecord(nullptr, 17).has_value());
}
