// Tests of the streams and the BER codings.
#include "data/ChunkBytes.h"
#include "data/StreamUtils.h"
#include "support/process/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace lumina {
namespace {

struct TBerCase {
    int32_t Value;
    const char* Bytes;
};

// Each byte carries seven bits of the value, most significant group first, and every byte but the
// last has its high bit set: 300 = 2·128 + 44 gives 82 2C. Negative values are coded from their
// 32-bit two's-complement pattern, so they take five bytes: -1 is 0xFFFFFFFF, whose top group of
// four bits gives 8F.
const TBerCase kBerCases[] = {
    {0, "00"},
    {127, "7F"},
    {128, "81 00"},
    {300, "82 2C"},
    {2000, "8F 50"},
    {16384, "81 80 00"},
    {-1, "8F FF FF FF 7F"},
    {std::numeric_limits<int32_t>::max(), "87 FF FF FF 7F"},
    {std::numeric_limits<int32_t>::min(), "88 80 80 80 00"},
    {2097151, "FF FF 7F"},
    {2097152, "81 80 80 00"},
};

TEST(BerInteger, EncodesAndDecodesTheTable)
{
    for (const TBerCase& c : kBerCases) {
        SCOPED_TRACE(c.Value);
        TMemoryStream out;
        WriteBerInteger(out, c.Value);
        const std::vector<uint8_t> expected = Hex(c.Bytes);
        EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), expected);
        // BerIntegerSize must predict the written length without writing anything, e.g. 5 for -1
        // and 3 for 2097151.
        EXPECT_EQ(BerIntegerSize(c.Value), static_cast<int>(expected.size()));

        TMemoryStream in(expected);
        EXPECT_EQ(ReadBerInteger(in), c.Value);
        // A decoder that stops before the final byte leaves Position short of Size, so this
        // catches a partial read.
        EXPECT_EQ(in.Position(), in.Size());
    }
}

TEST(BerInteger, WithLengthWritesTheByteCountFirst)
{
    TMemoryStream out;
    WriteBerInteger(out, 300, true);
    WriteBerInteger(out, -1, true);
    // The byte count comes before each encoding: 2 for 300 and 5 for -1.
    EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), Hex("02 82 2C  05 8F FF FF FF 7F"));
}

TEST(BerInteger, DecodesOverLongEncodings)
{
    // Leading 80 bytes add only zero groups, so the reader accepts them: 80 80 81 00 still decodes
    // to 128.
    const TBerCase overLong[] = {
        {0, "80 00"},
        {128, "80 80 81 00"},
        {1, "80 80 80 80 80 80 01"},
        {-1, "FF FF FF FF FF 7F"},           // bits shifted out of 32 are lost
        {0, "81 80 80 80 80 00"},            // 2^35 keeps only its low 32 bits
    };
    for (const TBerCase& c : overLong) {
        SCOPED_TRACE(c.Bytes);
        TMemoryStream in(Hex(c.Bytes));
        EXPECT_EQ(ReadBerInteger(in), c.Value);
    }
}

TEST(BerInteger, AnIntegerCutShortIsAReadError)
{
    // The three inputs are an empty stream, a lone 81 whose high bit promises another byte, and
    // four bytes that all have the high bit set with no final byte.
    for (const char* bytes : {"", "81", "8F FF FF FF"}) {
        SCOPED_TRACE(bytes);
        TMemoryStream in(Hex(bytes));
        EXPECT_THROW(ReadBerInteger(in), EReadError);
        TMemoryStream again(Hex(bytes));
        // The 42 shows that a failed TryReadBerInteger leaves its output untouched rather than
        // storing a partial value.
        int32_t value = 42;
        EXPECT_FALSE(TryReadBerInteger(again, value));
        EXPECT_EQ(value, 42);
    }
}

TEST(BerString, EncodesLengthThenBytes)
{
    TMemoryStream out;
    WriteBerString(out, "abc");
    WriteBerString(out, "");
    // 61 62 63 are the bytes of abc after the length 03, and the empty string is its length 00
    // alone.
    EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), Hex("03 61 62 63 00"));

    // The same stream is rewound and read back, so reading and writing share one position.
    out.Seek(0);
    EXPECT_EQ(ReadBerString(out), "abc");
    std::string text = "x";
    // The output overload replaces what text held; if it appended, the x would remain.
    ReadBerString(out, text);
    EXPECT_EQ(text, "");
}

// The inputs are a length of 3 with two bytes present, the largest positive length, and 8F FF FF
// FF 7F, which decodes to -1.
TEST(BerString, ALengthPastTheDataOrNegativeIsAReadError)
{
    // 2^31-1 bytes announced with 3 present: refused before anything is allocated.
    for (const char* bytes : {"03 61 62", "87 FF FF FF 7F 61 62 63", "8F FF FF FF 7F 61"}) {
        SCOPED_TRACE(bytes);
        TMemoryStream in(Hex(bytes));
        EXPECT_THROW(ReadBerString(in), EReadError);
    }
}

TEST(MemoryStream, ReadsStopAtTheEndWithoutConsuming)
{
    TMemoryStream in(Hex("01 02 03"));
    uint8_t buffer[4] = {};
    // A read that cannot be completed throws before it takes any byte, so Position stays 0.
    EXPECT_THROW(in.ReadBuffer(buffer, 4), EReadError);
    EXPECT_EQ(in.Position(), 0);
    in.ReadBuffer(buffer, 3);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_THROW(in.ReadByte(), EReadError);
    // With Size 3, Seek(4) and Seek(-1) fall outside the stream and Skip(1) at the end would pass
    // it, so all three throw; Seek(1) below still works afterwards.
    EXPECT_THROW(in.Seek(4), EReadError);
    EXPECT_THROW(in.Seek(-1), EReadError);
    EXPECT_THROW(in.Skip(1), EReadError);
    in.Seek(1);
    EXPECT_EQ(in.ReadByte(), 2);
}

TEST(MemoryStream, WritesGrowAndOverwrite)
{
    TMemoryStream s;
    EXPECT_EQ(s.Size(), 0);
    s.WriteBuffer(Hex("01 02 03"));
    s.Seek(1);
    // Writing at position 1 overwrites 02 and 03 and appends CC, so the size grows from 3 to 4 and
    // the position ends at the new end.
    s.WriteBuffer(Hex("AA BB CC"));
    EXPECT_EQ(std::vector<uint8_t>(s.Bytes().begin(), s.Bytes().end()), Hex("01 AA BB CC"));
    EXPECT_EQ(s.Position(), 4);
}

TEST(StreamBound, LimitsReadsUntilReleased)
{
    TMemoryStream s(Hex("01 02 03 04"));
    s.Seek(1);
    {
        // The bound is an absolute end position, not a length: from position 1, a bound of 3
        // leaves Remaining 2.
        TStreamBound bound(s, 3);
        EXPECT_EQ(s.Remaining(), 2);
        EXPECT_EQ(s.ReadByte(), 2);
        EXPECT_EQ(s.ReadByte(), 3);
        EXPECT_THROW(s.ReadByte(), EReadError);
        uint8_t b;
        EXPECT_THROW(s.ReadBuffer(&b, 1), EReadError);
        // A bound may narrow, never widen.
        EXPECT_THROW(TStreamBound(s, 4), EReadError);
    }
    // Leaving the scope restores the previous limit, so the byte at position 3 can be read again.
    EXPECT_EQ(s.ReadByte(), 4);
    // Without a bound the limit is Size 4, so a bound of 5 is refused just like a widening one.
    EXPECT_THROW(TStreamBound(s, 5), EReadError);
}

TEST(FileStream, WritesAndReadsBackAcrossItsBuffer)
{
    test::TTempDir dir;
    const std::string path = dir.File("data.bin");
    std::vector<uint8_t> bytes(200000);
    // The i / 256 term shifts the pattern every 256 bytes, so a block read from the wrong offset
    // cannot match by chance.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    {
        TFileStream out(path, TFileStream::TMode::Create);
        out.WriteBuffer(std::span(bytes).first(1000));
        out.WriteBuffer(std::span(bytes).subspan(1000));
        EXPECT_EQ(out.Size(), static_cast<int64_t>(bytes.size()));
        out.Close();
    }
    TFileStream in(path, TFileStream::TMode::OpenRead);
    ASSERT_EQ(in.Size(), static_cast<int64_t>(bytes.size()));
    std::vector<uint8_t> back(bytes.size());
    // Bulk and single-byte reads alternate over the file, 70000 bytes each for the first two
    // parts, and must join with no gap and no repeat.
    in.ReadBuffer(back.data(), 70000);
    for (size_t i = 70000; i < 140000; ++i) back[i] = in.ReadByte();
    in.ReadBuffer(back.data() + 140000, back.size() - 140000);
    EXPECT_EQ(back, bytes);
    EXPECT_THROW(in.ReadByte(), EReadError);

    // The 10 bytes from 65530 to 65539 span offset 65536, and the bound of 65540 ends right after
    // them.
    in.Seek(65530);
    {
        TStreamBound bound(in, 65540);
        uint8_t part[10];
        in.ReadBuffer(part, 10);
        EXPECT_EQ(part[9], bytes[65539]);
        EXPECT_THROW(in.ReadByte(), EReadError);
    }
    // Once the bound is released, reading goes on at 65540.
    EXPECT_EQ(in.ReadByte(), bytes[65540]);

    TMemoryStream whole;
    // LoadFromFile reads the whole file into memory at once.
    whole.LoadFromFile(path);
    EXPECT_EQ(std::vector<uint8_t>(whole.Bytes().begin(), whole.Bytes().end()), bytes);
}

TEST(FileStream, OpenFailuresNameTheFile)
{
    test::TTempDir dir;
    // A missing file and a directory must both fail with EFOpenError, and its message must contain
    // the path.
    for (const std::string& path : {dir.File("missing.ldb"), dir.Path()}) {
        SCOPED_TRACE(path);
        try {
            TFileStream in(path, TFileStream::TMode::OpenRead);
            FAIL() << "opened";
        } catch (const EFOpenError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // Creating a file in a folder that does not exist also fails to open.
    EXPECT_THROW(TFileStream(dir.Path() + "no/such/folder", TFileStream::TMode::Create), EFOpenError);
}

}  // namespace
}  // namespace lumina
