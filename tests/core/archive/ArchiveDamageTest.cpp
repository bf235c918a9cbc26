// Damaged archives are refused as if absent: no crash, no hang, no
// allocation beyond what the file can describe.
#include <gtest/gtest.h>

#include <functional>

#include "ArchiveTestSupport.h"
#include "core/archive/ArchiveFormat.h"

using fixture::ArchiveCoding;
using fixture::ArchiveInputFile;
using fixture::ArchiveWriterOptions;

namespace {

// Each test begins and ends with ResetArchiveLayer, and ReadAll calls it again before writing, so
// every read starts from the same reset state whatever the bytes of the previous round left
// behind.
class ArchiveDamage : public ::testing::Test {
 protected:
  void SetUp() override { ResetArchiveLayer(); }
  void TearDown() override { ResetArchiveLayer(); }

  // Writes the bytes as Data.kivo and reads every name through the table.
  std::vector<std::string> ReadAll(const fixture::Bytes& archive, const std::vector<std::string>& names) {
    // Data.kivo is rewritten at the same path on every call, so the reset comes first, before the
    // new bytes are written.
    ResetArchiveLayer();
    EXPECT_TRUE(fixture::WriteFixtureFile(folder_.Path(), "Data.kivo", archive));
    std::vector<std::string> contents;
    for (const std::string& name : names) contents.push_back(ReadThroughTable(folder_ / ("Data/" + name)));
    // The folder listing is walked too, so damage to the folder table is reached through searching
    // as well as through opening. The loop has no body because only that it ends, without a crash,
    // matters; -1 means no search was started.
    const int search = PlatformFindFirstFile(folder_ / "Data/Sub/*");
    if (search != -1) {
      while (PlatformFindNextFile(search) == 0) {
      }
      PlatformFindClose(search);
    }
    return contents;
  }

  // Data.kivo is written at this folder's root, and its files are addressed as Data/<name>, the
  // folder named after the archive.
  fixture::TempFolder folder_{"archive_damage"};
};

// There is one file per coding, spread over the root, Sub and Sub/Deeper, so the index holds
// several entries and three levels of folders for damage to hit.
std::vector<ArchiveInputFile> SampleFiles() {
  return {
      {"root.txt", BytesOf("root file"), ArchiveCoding::Plain},
      {"Sub/lz.bin", SampleBytes(3000, 1), ArchiveCoding::Lz},
      {"Sub/huff.bin", SampleBytes(3000, 2), ArchiveCoding::Huffman},
      {"Sub/Deeper/both.bin", SampleBytes(5000, 3), ArchiveCoding::LzHuffman},
  };
}

// kNames lists the same paths in the same order as SampleFiles, so contents[0] is root.txt and
// contents[1] is Sub/lz.bin.
const std::vector<std::string> kNames = {"root.txt", "Sub/lz.bin", "Sub/huff.bin", "Sub/Deeper/both.bin"};

}  // namespace

TEST_F(ArchiveDamage, TruncatedAndBitFlippedArchivesNeverCrash) {
  // All four pairs of enciphered or not and packed index or not go through the same cuts and
  // flips.
  for (const bool encipher : {false, true}) {
    for (const bool compressIndex : {false, true}) {
      ArchiveWriterOptions options;
      options.encipher = encipher;
      options.compressIndex = compressIndex;
      // With span 1, the 3000- and 5000-byte Huffman inputs keep an uncoded middle, so that stored
      // form is damaged too.
      options.huffmanSpan = 1;
      const fixture::Bytes archive = fixture::WriteArchive(SampleFiles(), options);
      // The step grows with the prefix: lengths run 0, 1, 2, 3, 4, 5, 7, 9, 11, 14, 17 and so on.
      // Short cuts are tried byte by byte, and longer ones about a fifth apart. The whole archive
      // is never among them.
      for (size_t length = 0; length < archive.size(); length += 1 + length / 5) {
        ReadAll(fixture::Bytes(archive.begin(), archive.begin() + static_cast<long>(length)), kNames);
      }
      // A fixed seed makes the same flips on every run. The top 24 bits of the linear congruential
      // state are returned because its low bits repeat with short periods.
      uint32_t state = 12345;
      auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
      };
      for (int round = 0; round < 120; ++round) {
        fixture::Bytes damaged = archive;
        // Each round makes between 1 and 4 flips.
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int f = 0; f < flips; ++f) {
          // Half the flips land in the header and index, where damage does the most.
          const size_t tail = std::min<size_t>(damaged.size(), 600);
          // The chosen byte lies either in the first 64 bytes or within the last min(size, 600)
          // bytes, since damaged.size() - 1 - next() % tail runs from size - tail to size - 1.
          const size_t at = (next() % 2 == 0) ? next() % 64 : damaged.size() - 1 - next() % tail;
          damaged[at] ^= static_cast<uint8_t>(1u << (next() % 8));
        }
        // The contents are ignored: the test passes when every read and search returns at all.
        ReadAll(damaged, kNames);
      }
    }
  }
}

TEST_F(ArchiveDamage, InconsistentIndexesAreRefused) {
  ArchiveWriterOptions options;
  // With no cipher and an unpacked index, the offsets taken from the header point straight at the
  // records in the file's bytes.
  options.encipher = false;
  options.compressIndex = false;
  const fixture::Bytes archive = fixture::WriteArchive(SampleFiles(), options);
  // The header is parsed once from the undamaged bytes. Each case overwrites a field in place in a
  // copy, so these offsets hold for every copy.
  const ArchiveHeader header = ParseArchiveHeader(archive.data());
  const size_t index = header.indexPosition;
  const size_t files = index + header.fileTableOffset;
  const size_t folders = index + header.folderTableOffset;
  // Entries, breadth first: root.txt, Sub; lz.bin, huff.bin, Deeper; both.bin.
  auto entry = [&](int i) { return files + static_cast<size_t>(i) * ARCHIVE_ENTRY_SIZE; };
  auto folder = [&](int i) { return folders + static_cast<size_t>(i) * ARCHIVE_FOLDER_SIZE; };
  // Each case overwrites one little-endian field in a fresh copy. As the case names show, offset
  // 40 of an entry holds its data offset, or its folder record for a folder entry, and offset 48
  // holds its decoded size.
  const struct {
    const char* name;
    std::function<void(fixture::Bytes&)> damage;
  } cases[] = {
      {"folder entry leading back to the root", [&](fixture::Bytes& b) { WriteLittleEndian(&b[entry(1) + 40], 0, 8); }},
      {"folder that is its own parent", [&](fixture::Bytes& b) { WriteLittleEndian(&b[folder(1) + 8], 32, 8); }},
      {"entry count past the file table",
       [&](fixture::Bytes& b) { WriteLittleEndian(&b[folder(1) + 16], 1ULL << 40, 8); }},
      {"entry listed by two folders", [&](fixture::Bytes& b) { WriteLittleEndian(&b[folder(2) + 24], 0, 8); }},
      {"name record outside the index", [&](fixture::Bytes& b) { WriteLittleEndian(&b[entry(2)], 1ULL << 33, 8); }},
      {"name word count past the index", [&](fixture::Bytes& b) { WriteLittleEndian(&b[index], 0xFFFF, 2); }},
      {"data beyond the file", [&](fixture::Bytes& b) { WriteLittleEndian(&b[entry(0) + 40], 1ULL << 40, 8); }},
      {"data offset overflowing", [&](fixture::Bytes& b) { WriteLittleEndian(&b[entry(0) + 40], ~0ULL - 10, 8); }},
      {"decoded size no LZ block can reach",
       [&](fixture::Bytes& b) { WriteLittleEndian(&b[entry(2) + 48], 1ULL << 50, 8); }},
      {"Huffman output no block can reach",
       [&](fixture::Bytes& b) { WriteLittleEndian(&b[entry(3) + 48], 1ULL << 50, 8); }},
      {"folder record outside the table",
       [&](fixture::Bytes& b) { WriteLittleEndian(&b[entry(1) + 40], 1ULL << 20, 8); }},
      {"index larger than the file", [&](fixture::Bytes& b) { WriteLittleEndian(&b[4], 0xFFFFFFF0u, 4); }},
      {"file table past the index", [&](fixture::Bytes& b) { WriteLittleEndian(&b[24], 1ULL << 40, 8); }},
  };
  // This disk copy shows whether the archive was refused: a rejected Data.kivo lets the read fall
  // through to it.
  folder_.Write("Data/root.txt", "plain copy");
  for (const auto& c : cases) {
    fixture::Bytes damaged = archive;
    c.damage(damaged);
    const auto contents = ReadAll(damaged, kNames);
    EXPECT_EQ(contents[0], "plain copy") << c.name;  // the archive is skipped: the disk answers
    // Sub/lz.bin exists only inside the archive, so a refused archive leaves nothing to read
    // there.
    EXPECT_EQ(contents[1], "<none>") << c.name;
  }
  // The undamaged archive is read (and wins over the plain copy).
  EXPECT_EQ(ReadAll(archive, kNames)[0], "root file");
}

TEST_F(ArchiveDamage, DamagedFileDataFailsOnlyThatFile) {
  ArchiveWriterOptions options;
  // The cipher is off so that the patch lands on the stored bytes of the LZ block's header; the
  // index keeps the writer's default packing.
  options.encipher = false;
  fixture::Bytes archive = fixture::WriteArchive(SampleFiles(), options);
  // The first stored bytes after the root file: the LZ block's header.
  const size_t lzBlock = ARCHIVE_HEADER_SIZE + 9;
  // The first 4 bytes of an LZ block hold its decoded size. 2999 disagrees with the 3000 bytes the
  // entry expects, so DecodeLz refuses the block.
  WriteLittleEndian(&archive[lzBlock], 2999, 4);
  const auto contents = ReadAll(archive, kNames);
  EXPECT_EQ(contents[0], "root file");
  EXPECT_EQ(contents[1], "<none>");
  // Only the damaged file fails: the Huffman file beside it in Sub still reads.
  EXPECT_NE(contents[2], "<none>");
}
