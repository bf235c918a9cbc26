// A coded file inside an archive is decoded into bytes that grow with what is
// decoded: an entry whose index declares far more than its data makes costs
// what was decoded, and one declaring more than its caller takes is refused
// before its decoding begins.
#include <gtest/gtest.h>

#include <algorithm>

#include "ArchiveTestSupport.h"
#include "core/archive/ArchiveStream.h"
#include "core/archive/BuiltInKeys.h"
#include "core/archive/OpenArchive.h"
#include "tests/support/ResidentGrowth.h"

using fixture::ArchiveCoding;
using fixture::ArchiveInputFile;
using fixture::ArchiveWriterOptions;
using test_support::ResidentGrowthDuring;

namespace {

constexpr int64_t MIB = int64_t{1} << 20;
// What opening a file of a few MiB in an archive raises the resident memory
// by, and some: its coded bytes and its decoded ones, grown twice over.
constexpr int64_t SMALL_GROWTH = 32 * MIB;
// The file the archives below hold, LZ-coded: about 2 MiB coded, so that its
// index may declare up to 5 GiB.
constexpr size_t BIG_FILE_BYTES = 4 * MIB;

// An unenciphered archive of big.bin under a plain index, its entry (and,
// when the word holds it, its LZ block's header) declaring declaredSize.
fixture::Bytes ArchiveDeclaring(uint64_t declaredSize) {
  static const fixture::Bytes whole = [] {
    ArchiveWriterOptions options;
    options.encipher = false;
    options.compressIndex = false;
    return fixture::WriteArchive({{"big.bin", SampleBytes(BIG_FILE_BYTES, 7), ArchiveCoding::Lz}}, options);
  }();
  fixture::Bytes archive = whole;
  const ArchiveHeader header = ParseArchiveHeader(archive.data());
  const size_t entry = header.indexPosition + header.fileTableOffset;
  WriteLittleEndian(&archive[entry + 48], declaredSize, 8);
  WriteLittleEndian(&archive[header.dataStart + ReadLittleEndian(&archive[entry + 40], 8)], declaredSize, 4);
  return archive;
}

class ArchiveDeclaredSize : public ::testing::Test {
 protected:
  void SetUp() override { ResetArchiveLayer(); }
  void TearDown() override { ResetArchiveLayer(); }

  std::string Write(const fixture::Bytes& archive) {
    ResetArchiveLayer();
    EXPECT_TRUE(fixture::WriteFixtureFile(folder_.Path(), "Data.kivo", archive));
    return folder_ / "Data/big.bin";
  }

  fixture::TempFolder folder_{"archive_declared_size"};
};

}  // namespace

TEST_F(ArchiveDeclaredSize, AnEntryDeclaringMoreThanItsDataCostsWhatWasDecoded) {
  const struct {
    const char* name;
    uint64_t declared;
  } cases[] = {
      {"256 MiB", uint64_t{256} << 20},
      {"4 GiB less a byte", 0xFFFFFFFFu},
      {"4 GiB, which its LZ header cannot say", uint64_t{1} << 32},
  };
  for (const auto& c : cases) {
    const std::string path = Write(ArchiveDeclaring(c.declared));
    uint32_t handle = 1;
    const int64_t growth = ResidentGrowthDuring([&] { handle = PlatformOpenFile(path); });
    EXPECT_EQ(handle, 0u) << c.name;
    if (growth >= 0) EXPECT_LT(growth, SMALL_GROWTH) << c.name << ": " << (growth >> 20) << " MiB";
    EXPECT_EQ(ReadThroughTable(path), "<none>") << c.name;
  }
}

// The measure above catches a decode that makes its bytes at the declared
// size before decoding, as the plain form does.
TEST_F(ArchiveDeclaredSize, BytesMadeAtTheDeclaredSizeShowInTheMeasure) {
  const fixture::Bytes archive = ArchiveDeclaring(uint64_t{256} << 20);
  const ArchiveHeader header = ParseArchiveHeader(archive.data());
  std::vector<uint8_t> plain;
  bool decoded = true;
  const int64_t growth = ResidentGrowthDuring([&] {
    plain.resize(size_t{256} << 20);
    decoded = DecodeLz(&archive[header.dataStart], archive.size() - header.dataStart, plain.data(), plain.size());
  });
  EXPECT_FALSE(decoded);
  if (growth < 0) GTEST_SKIP() << "the resident high-water mark cannot be reset here";
  EXPECT_GT(growth, SMALL_GROWTH);
}

// Room made whole at once for a valid file is decoded into and never moved,
// where the growing form moves its bytes at each growth. Room that cannot be
// had leaves the output growing.
TEST_F(ArchiveDeclaredSize, WholeRoomIsMadeOnceOrTheOutputGrows) {
  const fixture::Bytes archive = ArchiveDeclaring(BIG_FILE_BYTES);
  const ArchiveHeader header = ParseArchiveHeader(archive.data());
  const uint8_t* coded = &archive[header.dataStart];
  const size_t length = archive.size() - header.dataStart;
  for (const bool wholeRoom : {true, false}) {
    ArchiveBytes bytes;
    ArchiveOutput output(bytes, BIG_FILE_BYTES);
    if (wholeRoom) ASSERT_TRUE(output.MakeWholeRoom());
    ASSERT_TRUE(output.MakeRoom(1));
    const uint8_t* firstRoom = output.Begin();
    ASSERT_TRUE(DecodeLz(coded, length, output, BIG_FILE_BYTES));
    output.Finish();
    EXPECT_EQ(output.Begin() == firstRoom, wholeRoom);
    EXPECT_TRUE(std::ranges::equal(bytes, SampleBytes(BIG_FILE_BYTES, 7)));
  }
  ArchiveBytes bytes;
  ArchiveOutput past(bytes, uint64_t{1} << 62);
  EXPECT_FALSE(past.MakeWholeRoom());
  EXPECT_TRUE(past.MakeRoom(ARCHIVE_BYTES_MAPPED_BLOCK));
}

TEST_F(ArchiveDeclaredSize, AFileLargerThanItsCallerTakesIsNotOpened) {
  const std::string path = Write(ArchiveDeclaring(BIG_FILE_BYTES));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(PlatformReadWholeFile(path, bytes, BIG_FILE_BYTES - 1));
  ASSERT_TRUE(PlatformReadWholeFile(path, bytes, BIG_FILE_BYTES));
  EXPECT_EQ(bytes, SampleBytes(BIG_FILE_BYTES, 7));

  // Refused before its bytes are decoded.
  const std::unique_ptr<OpenArchive> archive = OpenArchiveFromFile(folder_ / "Data.kivo", ArchiveDefaultKeyString());
  ASSERT_NE(archive, nullptr);
  ArchiveStream stream;
  EXPECT_FALSE(InitArchiveStream(stream, *archive, "big.bin", BIG_FILE_BYTES - 1));
  EXPECT_EQ(stream.decoded.capacity(), 0u);
  ASSERT_TRUE(InitArchiveStream(stream, *archive, "big.bin", BIG_FILE_BYTES));
  EXPECT_EQ(stream.decoded.size(), BIG_FILE_BYTES);
}

// The growing decode and the one into room made whole at once, beside the
// plain one (bytes made at the declared size first), over archives of random
// files, codings and span, whole or with bytes of their data flipped: all
// decode the same entries to the same bytes.
TEST_F(ArchiveDeclaredSize, TheGrowingDecodeMatchesThePlainOneOverRandomArchives) {
  uint32_t state = 2024;
  auto next = [&state](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  const ArchiveCoding codings[] = {ArchiveCoding::Lz, ArchiveCoding::Huffman, ArchiveCoding::LzHuffman};
  const uint8_t spans[] = {1, 4, 255};
  int whole = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<ArchiveInputFile> files;
    const uint32_t count = 1 + next(4);
    for (uint32_t f = 0; f < count; ++f) {
      // Some past a growing output's first room, some past the split spans.
      const size_t length = next(4) == 0 ? 70000 + next(150000) : next(9000);
      files.push_back({"f" + std::to_string(f) + ".bin", SampleBytes(length, next(1000)), codings[next(3)]});
    }
    ArchiveWriterOptions options;
    options.encipher = next(2) == 0;
    options.compressIndex = next(2) == 0;
    options.huffmanSpan = spans[next(3)];
    fixture::Bytes archive = fixture::WriteArchive(files, options);
    const ArchiveHeader header = ParseArchiveHeader(archive.data());
    const bool damaged = round % 2 == 1;
    for (uint32_t flip = 0; damaged && flip < 1 + next(3); ++flip) {
      const size_t data = header.indexPosition - ARCHIVE_HEADER_SIZE;
      archive[ARCHIVE_HEADER_SIZE + next(static_cast<uint32_t>(data))] ^= static_cast<uint8_t>(1u << next(8));
    }
    ASSERT_TRUE(fixture::WriteFixtureFile(folder_.Path(), "Random.kivo", archive));
    const std::unique_ptr<OpenArchive> opened =
        OpenArchiveIntoMemory(folder_ / "Random.kivo", ArchiveDefaultKeyString());
    ASSERT_NE(opened, nullptr) << round;
    opened->index.ForEachFile([&](const ArchiveFileEntry& entry, uint64_t) {
      ArchiveStoredForm form;
      ASSERT_TRUE(DescribeStoredForm(entry, header.huffmanSpan, form));
      if (!form.lz && !form.huffman) return;  // stored as it is: the writer found no gain in coding it
      const uint8_t* stored = opened->image.data() + header.dataStart + entry.dataOffset;
      std::vector<uint8_t> plain(static_cast<size_t>(entry.size));
      ArchiveOutput fixed(plain.data(), entry.size);
      const bool plainDecoded = DecodeStoredFile(stored, entry, form, fixed);
      for (const bool wholeRoom : {false, true}) {
        ArchiveBytes grown;
        ArchiveOutput growing(grown, entry.size);
        if (wholeRoom) ASSERT_TRUE(growing.MakeWholeRoom());
        const bool grownDecoded = DecodeStoredFile(stored, entry, form, growing);
        growing.Finish();
        EXPECT_EQ(grownDecoded, plainDecoded) << round << (wholeRoom ? " whole room" : " growing");
        if (plainDecoded && grownDecoded) {
          EXPECT_TRUE(std::equal(grown.begin(), grown.end(), plain.begin(), plain.end())) << round;
        }
        if (!damaged) EXPECT_TRUE(grownDecoded) << round;
        whole += grownDecoded ? 1 : 0;
      }
    });
  }
  EXPECT_GT(whole, 80);
}
