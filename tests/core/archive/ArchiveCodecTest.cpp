// Hand-made byte vectors for the codings, so that the writer and the reader
// cannot share a mistake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/archive/ArchiveCodec.h"
#include "core/archive/ArchiveIndex.h"

namespace {

using Bytes = std::vector<uint8_t>;

class MsbBits {
 public:
  void Put(uint64_t value, int count) {
    for (int k = count - 1; k >= 0; --k) {
      if (used_ % 8 == 0) bytes.push_back(0);
      if ((value >> k) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  Bytes bytes;

 private:
  int used_ = 0;
};

}  // namespace

TEST(ArchiveCodec, Crc32OfTheCheckString) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(ArchiveCodec, MakeArchiveKeyOfShortAndLongKeyStrings) {
  const struct {
    std::string keyString;
    ArchiveKey key;
  } cases[] = {
      // 2 bytes: followed by the default key string, 10 bytes in all.
      {"AB", {0xdb, 0xc0, 0x65, 0x83, 0x83, 0xf7, 0x0c}},
      // 4 bytes: not padded.
      {"ABCD", {0x91, 0x7c, 0x6e, 0x47, 0xf1, 0xba, 0x27}},
      {"0123456789ABCDEFGHIJ", {0xc2, 0xa3, 0xf8, 0x83, 0x75, 0xb5, 0x60}},
      // Empty: the default key string alone.
      {"", {0x23, 0x99, 0x90, 0x01, 0xab, 0xd4, 0x59}},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeArchiveKey(c.keyString), c.key) << c.keyString;
}

TEST(ArchiveCodec, ApplyArchiveKeyFollowsThePositionAcrossStrides) {
  const ArchiveKey key{1, 2, 3, 4, 5, 6, 7};
  Bytes bytes(10, 0);
  ApplyArchiveKey(bytes.data(), bytes.size(), 5, key);
  EXPECT_EQ(bytes, (Bytes{6, 7, 1, 2, 3, 4, 5, 6, 7, 1}));
  for (const uint64_t position : {0u, 3u, 7u, 1000001u}) {
    Bytes long_(301);
    for (size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<uint8_t>(i * 37);
    Bytes expected = long_;
    for (size_t i = 0; i < expected.size(); ++i) expected[i] ^= key[(position + i) % 7];
    ApplyArchiveKey(long_.data(), long_.size(), position, key);
    EXPECT_EQ(long_, expected) << position;
  }
}

TEST(ArchiveCodec, DecodesOneLzBlock) {
  const Bytes block = {
      111,  0,    0,    0,    22,   0,    0, 0, 0x10,  // decoded 111, coded 22, escape 0x10
      'a',  'b',  'c',  0x10, 0x11, 0x02,              // c = 0x10: length 6, distance 3
      0x10, 0x10,                                      // the escape byte itself
      'X',  0x10, 0x04, 0x03, 0x00,                    // c = 4: length 4 + (3 << 5) = 100, distance 1
  };
  std::string expected = "abcabcabc\x10X" + std::string(100, 'X');
  uint64_t size = 0;
  ASSERT_TRUE(ReadLzDecodedSize(block.data(), block.size(), size));
  EXPECT_EQ(size, 111u);
  std::string out(111, '\0');
  ASSERT_TRUE(DecodeLz(block.data(), block.size(), reinterpret_cast<uint8_t*>(out.data()), 111));
  EXPECT_EQ(out, expected);
}

TEST(ArchiveCodec, LzRefusesDamagedBlocks) {
  const struct {
    const char* name;
    Bytes block;
    uint64_t expected;
  } cases[] = {
      {"match before the output's start", {8, 0, 0, 0, 12, 0, 0, 0, 0x10, 0x10, 0x00, 0x05}, 8},
      {"output past the decoded size", {2, 0, 0, 0, 13, 0, 0, 0, 0x10, 'a', 0x10, 0x00, 0x00}, 2},
      {"body ending inside a match", {5, 0, 0, 0, 11, 0, 0, 0, 0x10, 'a', 0x10}, 5},
      {"coded size beyond the block", {1, 0, 0, 0, 99, 0, 0, 0, 0x10, 'a'}, 1},
      {"decoded size other than expected", {1, 0, 0, 0, 10, 0, 0, 0, 0x10, 'a'}, 2},
      {"output shorter than the decoded size", {4, 0, 0, 0, 10, 0, 0, 0, 0x10, 'a'}, 4},
      {"header cut short", {1, 0, 0, 0, 10}, 1},
  };
  for (const auto& c : cases) {
    Bytes out(static_cast<size_t>(c.expected) + 1);
    EXPECT_FALSE(DecodeLz(c.block.data(), c.block.size(), out.data(), c.expected)) << c.name;
  }
  const Bytes nothing = {0, 0, 0, 0, 9, 0, 0, 0, 0x10};
  uint8_t none = 0;
  EXPECT_TRUE(DecodeLz(nothing.data(), nothing.size(), &none, 0));
}

TEST(ArchiveCodec, DecodesOneHuffmanBlockOfEqualWeights) {
  // 256 equal weights make a balanced tree: the code of value v is its bits
  // from bit 7 down, read from each data byte's bit 0 up: the byte is v with
  // its bits reversed.
  MsbBits header;
  header.Put(1, 6);
  header.Put(3, 2);  // decoded size 3
  header.Put(1, 6);
  header.Put(3, 2);  // coded size (not used)
  header.Put(0, 3);
  header.Put(0, 1);
  header.Put(1, 2);  // weight of 0: 1
  for (int v = 1; v < 256; ++v) {
    header.Put(0, 3);
    header.Put(0, 1);
    header.Put(0, 2);  // the same weight again
  }
  Bytes block = header.bytes;
  ASSERT_EQ(block.size(), 194u);
  block.insert(block.end(), {0x82, 0x42, 0xC2});  // 'A', 'B', 'C' reversed
  uint64_t size = 0;
  ASSERT_TRUE(ReadHuffmanDecodedSize(block.data(), block.size(), size));
  EXPECT_EQ(size, 3u);
  std::string out(3, '\0');
  ASSERT_TRUE(DecodeHuffman(block.data(), block.size(), reinterpret_cast<uint8_t*>(out.data()), 3));
  EXPECT_EQ(out, "ABC");
  // The coded bits end before the decoded size is reached.
  block.pop_back();
  EXPECT_FALSE(DecodeHuffman(block.data(), block.size(), reinterpret_cast<uint8_t*>(out.data()), 3));
  // A header that claims more than the bytes can hold.
  EXPECT_FALSE(DecodeHuffman(block.data(), 20, reinterpret_cast<uint8_t*>(out.data()), 3));
}

TEST(ArchiveCodec, NameRecordsFoldOnlyAsciiLettersOfWholeCharacters) {
  const struct {
    const char* name;
    std::string path;
    int codePage;
    std::string upper;
    uint16_t words;
  } cases[] = {
      {"4-byte name", "a.bc", 932, std::string("A.BC\0\0\0\0", 8), 2},
      {"stops at a separator", "ab\\cd", 932, std::string("AB\0\0", 4), 1},
      // The second byte of a two-byte character stays, even when it is a-z.
      {"Shift-JIS trail byte", "\x83\x63x", 932, std::string("\x83\x63X\0", 4), 1},
      {"UTF-16", std::string("a\0/\0", 4), 1200, std::string("A\0\0\0", 4), 1},
      {"UTF-8", "\xc3\xa9z", 65001, std::string("\xc3\xa9Z\0", 4), 1},
  };
  for (const auto& c : cases) {
    const ArchiveLookupName name = MakeNameRecord(c.path, c.codePage);
    EXPECT_TRUE(name.valid) << c.name;
    EXPECT_EQ(name.upper, c.upper) << c.name;
    EXPECT_EQ(name.wordCount, c.words) << c.name;
    uint32_t sum = 0;
    for (const char ch : c.upper) sum += static_cast<unsigned char>(ch);
    EXPECT_EQ(name.byteSum, sum) << c.name;
  }
  EXPECT_FALSE(MakeNameRecord(std::string(1025, 'a'), 932).valid);
}
