// Archives written by the fixture writer read back through the file-access
// table: every stored form, enciphered or not, names in three code pages.
#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"

using fixture::ArchiveCoding;
using fixture::ArchiveInputFile;
using fixture::ArchiveWriterOptions;

namespace {

// Each test starts and ends with ResetArchiveLayer and works in its own temporary folder.
class ArchiveRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ResetArchiveLayer(); }
  void TearDown() override { ResetArchiveLayer(); }
  fixture::TempFolder folder_{"archive_round_trip"};
};

// This turns a file's bytes into a string so they can be compared with ReadThroughTable's result.
std::string Text(const fixture::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// There are 3 code pages, times 2 cipher settings, times 2 index packings, times 3 spans: 36
// archives of 12 files each.
TEST_F(ArchiveRoundTrip, EveryStoredFormEncipheredOrNotInEachCodePage) {
  // static_cast<int>(coding) serves below only to keep each coding's names, sizes and seeds apart.
  const ArchiveCoding codings[] = {ArchiveCoding::Plain, ArchiveCoding::Lz, ArchiveCoding::Huffman,
                                   ArchiveCoding::LzHuffman};
  const struct {
    int codePage;
    const char* folderName;  // UTF-8
    const char* fileName;
  } pages[] = {
      {932, "ピクチャ", "絵.png"},
      {65001, "Übersicht", "Ünïcode.txt"},
      {1200, "Wide", "ワイド.dat"},
  };
  // Each archive gets its own Game<N> folder, so no earlier archive can answer for a later one.
  int archiveNumber = 0;
  for (const auto& page : pages) {
    for (const bool encipher : {false, true}) {
      for (const bool compressIndex : {false, true}) {
        // Span 1: inputs above 2,048 bytes keep an uncoded middle.
        for (const uint8_t span : {uint8_t{255}, uint8_t{1}, uint8_t{0}}) {
          std::vector<ArchiveInputFile> files;
          for (const ArchiveCoding coding : codings) {
            const int n = static_cast<int>(coding);
            // Lengths of 9000 + n and different seeds give each coding's top file its own size and
            // content.
            files.push_back({"Top" + std::to_string(n) + ".bin", SampleBytes(9000 + n, 7u + n), coding});
            // The nested file sits two folders deep under a non-ASCII folder name, with a
            // non-ASCII file name, in the archive's code page.
            files.push_back({std::string(page.folderName) + "/Inner/" + std::to_string(n) + page.fileName,
                             SampleBytes(3000, 11u + n), coding});
            // Each coding is also given an empty file, which must read back as an empty string.
            files.push_back({"Empty" + std::to_string(n) + ".txt", {}, coding});
          }
          ArchiveWriterOptions options;
          options.codePage = page.codePage;
          options.encipher = encipher;
          options.compressIndex = compressIndex;
          options.huffmanSpan = span;
          const std::string game = "Game" + std::to_string(archiveNumber++);
          // The archive goes in as Game<N>/Data.kivo, so its files are addressed under
          // Game<N>/Data/.
          ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), game + "/Data.kivo", files, options));
          const std::string context = std::to_string(page.codePage) + (encipher ? " enciphered" : " plain") +
                                      (compressIndex ? " packed index" : "") + " span " + std::to_string(span);
          for (const ArchiveInputFile& file : files) {
            EXPECT_EQ(ReadThroughTable(folder_ / (game + "/Data/" + file.path)), Text(file.data))
                << context << " " << file.path;
          }
          EXPECT_EQ(ReadThroughTable(folder_ / (game + "/Data/Missing.txt")), "<none>") << context;
        }
      }
    }
  }
}

TEST_F(ArchiveRoundTrip, PathsInAnyCaseWithBackslashesAndShortNames) {
  std::vector<ArchiveInputFile> files = {
      {"BasicData/Game.dat", BytesOf("game"), ArchiveCoding::LzHuffman},
      {"A.BC", BytesOf("four"), ArchiveCoding::Plain},  // a name of exactly 4 bytes
      {"Picture/ツ.png", BytesOf("tsu"), ArchiveCoding::Lz},
      {"Picture/イ.png", BytesOf("i"), ArchiveCoding::Lz},  // equals ツ if trail bytes were folded
      {"Picture/Deep/Deeper/x.txt", BytesOf("deep"), ArchiveCoding::Huffman},
  };
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.kivo", files, ArchiveWriterOptions{}));
  // Case and either separator are ignored even in the archive's own folder name, and "." and ".."
  // are resolved. Only ASCII letters fold, so ツ and イ stay apart. Paths naming a folder, or
  // running through a name that is not a folder, find nothing.
  const struct {
    const char* path;
    const char* content;
  } cases[] = {
      {"Data/BasicData/Game.dat", "game"},
      {"DATA/basicdata/GAME.DAT", "game"},
      {"Data\\BasicData\\game.dat", "game"},
      {"data/a.bc", "four"},
      {"Data/picture/ツ.PNG", "tsu"},
      {"Data/Picture/イ.png", "i"},
      {"Data/Picture/deep/DEEPER/X.TXT", "deep"},
      {"Data/Picture/./Deep/../Deep/Deeper/x.txt", "deep"},
      {"Data/Picture", "<none>"},
      {"Data/Picture/", "<none>"},
      {"Data/Game.dat/x", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadThroughTable(folder_ / c.path), c.content) << c.path;
}

TEST_F(ArchiveRoundTrip, PlainFilesBesideArchivesFollowThePriority) {
  // The same name is stored in the archive and, below, written to disk.
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.kivo",
                                        {{"Both.txt", BytesOf("archive"), ArchiveCoding::Lz}}, ArchiveWriterOptions{}));
  folder_.Write("Data/Both.txt", "disk");
  folder_.Write("Data/DiskOnly.txt", "only on disk");
  // With the default priority the archive answers first.
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/Both.txt"), "archive");
  // A file absent from the archive is still found on disk.
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/DiskOnly.txt"), "only on disk");
  SetArchivePriority(1);
  // Priority 1 puts the disk copy first.
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/Both.txt"), "disk");
  SetArchivePriority(0);
  // Priority returns to 0, but with archives turned off only the disk can answer.
  SetUseArchives(0);
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/Both.txt"), "disk");
}

TEST_F(ArchiveRoundTrip, KeyStringsAndExtensions) {
  ArchiveWriterOptions options;
  options.keyString = std::string(70, 'k');
  // The writer ciphers with only the first 63 of the 70 bytes.
  options.keyString.resize(63);  // the layer keeps the first 63 bytes
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.pak",
                                        {{"a.txt", BytesOf("keyed"), ArchiveCoding::Huffman}}, options));
  // The pak extension makes Data.pak stand for the Data folder.
  SetArchiveExtension("pak");
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/a.txt"), "<none>");  // default key: the index does not decode
  // The layer is ended before the key changes; the next read opens Data.pak under the 70-byte
  // string, whose first 63 bytes match the writer's.
  EndArchiveLayer();
  SetArchiveKeyString(std::string(70, 'k').c_str());
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/a.txt"), "keyed");

  EndArchiveLayer();
  // nullptr restores the default key, which the writer's default options also use for Other.DXA.
  SetArchiveKeyString(nullptr);
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Other.DXA", {{"b.txt", BytesOf("dxa"), ArchiveCoding::Plain}},
                                        ArchiveWriterOptions{}));
  SetArchiveExtension(std::string(64, 'x'));  // too long: the default extension
  // Other.DXA is found, so the fallback extension matches its name.
  EXPECT_EQ(ReadThroughTable(folder_ / "Other/b.txt"), "dxa");
}

TEST_F(ArchiveRoundTrip, NoArchiveAboveTheSearchRootStandsForItsFolders) {
  // "Game.kivo" beside the game folder would stand for all of it.
  ASSERT_TRUE(fixture::WriteArchiveFile(
      folder_.Path(), "Game.kivo", {{"Data/a.txt", BytesOf("beside"), ArchiveCoding::Plain}}, ArchiveWriterOptions{}));
  folder_.Write("Game/Data/b.txt", "on disk");
  // Game/Data.kivo holds b.txt, which wins over the disk copy written just above.
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_ / "Game", "Data.kivo",
                                        {{"b.txt", BytesOf("inside"), ArchiveCoding::Plain}}, ArchiveWriterOptions{}));
  EXPECT_EQ(ReadThroughTable(folder_ / "Game/Data/a.txt"), "beside");  // no root: from the root of the disk

  // These are three spellings of the same root: plain, with a trailing slash, and in lower case
  // with "." and ".." parts.
  for (const char* root : {"Game", "Game/", "game/./Other/../"}) {
    // The layer is ended before each new root takes effect.
    EndArchiveLayer();
    SetArchiveSearchRoot(folder_ / root);
    // Game.kivo lies above the root Game, so it no longer stands for Game's folders.
    EXPECT_EQ(ReadThroughTable(folder_ / "Game/Data/a.txt"), "<none>") << root;
    EXPECT_EQ(ReadThroughTable(folder_ / "Game/Data/b.txt"), "inside") << root;
  }
  EndArchiveLayer();
  SetArchiveSearchRoot(folder_ / "Elsewhere");  // paths outside the root: every folder, as before
  EXPECT_EQ(ReadThroughTable(folder_ / "Game/Data/a.txt"), "beside");
}

TEST_F(ArchiveRoundTrip, ReadSeekAndEndFollowTheStreamRules) {
  // The plain form and the doubly coded one must follow the same stream rules.
  for (const ArchiveCoding coding : {ArchiveCoding::Plain, ArchiveCoding::LzHuffman}) {
    // Data.kivo is rewritten at the same path for each coding, so the layer is reset first.
    ResetArchiveLayer();
    ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.kivo", {{"f.bin", BytesOf("0123456789"), coding}},
                                          ArchiveWriterOptions{}));
    const uint32_t handle = PlatformOpenFile(folder_ / "Data/f.bin");
    ASSERT_NE(handle, 0u);
    // archiveTest gives 1 for a handle served from an archive.
    EXPECT_EQ(InstalledFileAccessTable().archiveTest(handle), 1);
    char buffer[16] = {};
    // Origin 0 counts from the start, 1 from the current position and 2 from the end, as the calls
    // below show.
    ASSERT_EQ(PlatformSeekFile(handle, 6, 0), 0);
    // From position 6 only 4 of the 10 bytes remain, so 4 are read though 10 were asked for.
    EXPECT_EQ(PlatformReadFile(buffer, 10, handle), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // Reaching the end by reading does not set the end flag; only the next read, which finds
    // nothing, does.
    EXPECT_EQ(PlatformIsFileEnd(handle), 0);
    EXPECT_EQ(PlatformReadFile(buffer, 10, handle), 0);
    EXPECT_EQ(PlatformIsFileEnd(handle), -1);
    // 10 + 100 is held at the size, 10, and the seek clears the end flag.
    EXPECT_EQ(PlatformSeekFile(handle, 100, 1), 0);
    EXPECT_EQ(PlatformTellFile(handle), 10);
    EXPECT_EQ(PlatformIsFileEnd(handle), 0);
    // A position before the start is held at 0.
    EXPECT_EQ(PlatformSeekFile(handle, -1, 0), 0);
    EXPECT_EQ(PlatformTellFile(handle), 0);
    // 10 - 3 = 7, so the next 3 bytes are "789".
    EXPECT_EQ(PlatformSeekFile(handle, -3, 2), 0);
    EXPECT_EQ(PlatformReadFile(buffer, 3, handle), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    ASSERT_EQ(PlatformSeekFile(handle, 4, 0), 0);
    EXPECT_EQ(PlatformGetOpenFileSize(handle), 10);
    EXPECT_EQ(PlatformTellFile(handle), 4);                                // the size leaves the position where it was
    EXPECT_EQ(InstalledFileAccessTable().read(buffer, 0, 5, handle), 0u);  // element size 0
    EXPECT_EQ(PlatformCloseFile(handle), 0);
    // Closing twice fails the second time, and a closed handle cannot be read.
    EXPECT_EQ(PlatformCloseFile(handle), -1);
    EXPECT_EQ(PlatformReadFile(buffer, 1, handle), -1);
  }
  // This holds after the loop, with the last archive holding the 10-byte f.bin. A missing file
  // gives -1, and so does handle 0, which the open above treats as failure.
  EXPECT_EQ(PlatformGetFileSize(folder_ / "Data/f.bin"), 10);
  EXPECT_EQ(PlatformGetFileSize(folder_ / "Data/none.bin"), -1);
  EXPECT_EQ(PlatformGetOpenFileSize(0), -1);
}

TEST_F(ArchiveRoundTrip, WholeFileReadsRefuseFilesOverTheirLimit) {
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.kivo",
                                        {{"in.bin", BytesOf("0123456789"), ArchiveCoding::LzHuffman}},
                                        ArchiveWriterOptions{}));
  folder_.Write("Other/plain.bin", "0123456789");
  // The same limit is checked for an archived file and for a plain file on disk.
  for (const std::string& path : {folder_ / "Data/in.bin", folder_ / "Other/plain.bin"}) {
    std::vector<uint8_t> bytes;
    // A limit of 9 under a size of 10 is refused and leaves bytes empty; a limit of 10, equal to
    // the size, is taken.
    EXPECT_FALSE(PlatformReadWholeFile(path, bytes, 9)) << path;
    EXPECT_TRUE(bytes.empty()) << path;
    ASSERT_TRUE(PlatformReadWholeFile(path, bytes, 10)) << path;
    EXPECT_EQ(bytes.size(), 10u) << path;
  }
}

TEST_F(ArchiveRoundTrip, PreloadedArchivesReadFromMemory) {
  std::vector<ArchiveInputFile> files;
  for (const ArchiveCoding coding :
       {ArchiveCoding::Plain, ArchiveCoding::Lz, ArchiveCoding::Huffman, ArchiveCoding::LzHuffman}) {
    // All four files hold the same 5000 bytes, so only the stored form differs; with span 1, the
    // Huffman forms keep an uncoded middle.
    files.push_back({"Sub/" + std::to_string(static_cast<int>(coding)) + ".bin", SampleBytes(5000, 3), coding});
  }
  ArchiveWriterOptions options;
  options.huffmanSpan = 1;
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.kivo", files, options));
  // 0 reports success, and -1 a missing archive, as in the last line of this test.
  ASSERT_EQ(PreloadArchive(folder_ / "Data.kivo"), 0);
  std::filesystem::remove(folder_ / "Data.kivo");  // every read now comes from memory
  for (const ArchiveInputFile& file : files) {
    EXPECT_EQ(ReadThroughTable(folder_ / ("Data/" + file.path)), std::string(file.data.begin(), file.data.end()))
        << file.path;
  }
  // Once released, the archive is neither in memory nor on disk, so the read finds nothing.
  EXPECT_EQ(ReleasePreloadedArchive(folder_ / "Data.kivo"), 0);
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/Sub/0.bin"), "<none>");
  EXPECT_EQ(PreloadArchive(folder_ / "Missing.kivo"), -1);
}

TEST_F(ArchiveRoundTrip, SearchesListArchiveFoldersWithTheirWildcardRules) {
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.kivo",
                                        {{"A.PNG", BytesOf("1"), ArchiveCoding::Plain},
                                         {"A.B.PNG", BytesOf("22"), ArchiveCoding::Plain},
                                         {"ABC", BytesOf("333"), ArchiveCoding::Plain},
                                         {"A", BytesOf("4444"), ArchiveCoding::Plain},
                                         {"Sub/x.txt", BytesOf("5"), ArchiveCoding::Plain}},
                                        ArchiveWriterOptions{}));
  auto list = [&](const std::string& pattern) {
    std::string names;
    PlatformFoundFile found;
    const int search = PlatformFindFirstFile(folder_ / pattern, &found);
    if (search == -1) return std::string("<none>");
    // The first result comes from PlatformFindFirstFile, so the body runs before the first
    // PlatformFindNextFile.
    do {
      names += found.name + (found.isFolder ? "/" : "") + " ";
    } while (PlatformFindNextFile(search, &found) == 0);
    EXPECT_EQ(PlatformFindClose(search), 0);
    return names;
  };
  const struct {
    const char* pattern;
    const char* names;
  } cases[] = {
      {"Data/*", "A.PNG A.B.PNG ABC A Sub/ ./ "},
      {"Data/sub/*", "x.txt ./ ../ "},
      {"Data/*.png", "A.PNG "},  // the asterisk stops at the first full stop
      {"Data/ABC*", "ABC "},
      {"Data/A?", "<none>"},
      {"Data/Nowhere/*", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(list(c.pattern), c.names) << c.pattern;
  PlatformFoundFile found;
  // Without a wildcard the lower-case name still finds ABC, whose size is the 3 bytes of "333".
  const int search = PlatformFindFirstFile(folder_ / "Data/abc", &found);
  ASSERT_NE(search, -1);
  EXPECT_EQ(found.size, 3);
  EXPECT_EQ(found.writeDate.year, 2022);  // the writer's file time: 2022-06-18 UTC
  PlatformFindClose(search);
}

TEST_F(ArchiveRoundTrip, OpenFilesOutliveTheLayersEnd) {
  ASSERT_TRUE(fixture::WriteArchiveFile(
      folder_.Path(), "Data.kivo", {{"f.txt", BytesOf("still here"), ArchiveCoding::Plain}}, ArchiveWriterOptions{}));
  // A file and a search are both opened before the layer ends.
  const uint32_t handle = PlatformOpenFile(folder_ / "Data/f.txt");
  ASSERT_NE(handle, 0u);
  const int search = PlatformFindFirstFile(folder_ / "Data/*");
  ASSERT_NE(search, -1);
  EndArchiveLayer();
  // Another archive may take the freed slot; the open file still reads its own.
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Other.kivo",
                                        {{"g.txt", BytesOf("other"), ArchiveCoding::Plain}}, ArchiveWriterOptions{}));
  // A new archive opens and reads while the old handle and search are still open.
  EXPECT_EQ(ReadThroughTable(folder_ / "Other/g.txt"), "other");
  char buffer[10] = {};
  // The old handle still reads all 10 bytes of its own file.
  EXPECT_EQ(PlatformReadFile(buffer, 10, handle), 10);
  EXPECT_EQ(std::string(buffer, 10), "still here");
  EXPECT_EQ(PlatformFindNextFile(search), 0);
  EXPECT_EQ(PlatformFindClose(search), 0);
  EXPECT_EQ(PlatformCloseFile(handle), 0);
  // Closing the old handle leaves the other archive readable.
  EXPECT_EQ(ReadThroughTable(folder_ / "Other/g.txt"), "other");
}

TEST_F(ArchiveRoundTrip, AtMost32768FilesAreOpenAtOnce) {
  ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "Data.kivo", {{"f.txt", BytesOf("x"), ArchiveCoding::Plain}},
                                        ArchiveWriterOptions{}));
  std::vector<uint32_t> handles;
  // All 32768 opens of the same file succeed.
  for (int i = 0; i < 32768; ++i) {
    handles.push_back(PlatformOpenFile(folder_ / "Data/f.txt"));
    ASSERT_NE(handles.back(), 0u) << i;
  }
  // The next open past the limit gives 0.
  EXPECT_EQ(PlatformOpenFile(folder_ / "Data/f.txt"), 0u);
  EXPECT_EQ(PlatformCloseFile(handles[100]), 0);
  handles[100] = PlatformOpenFile(folder_ / "Data/f.txt");
  // After handle 100 is closed, the reopened file takes slot 100, held in the low 28 bits of the
  // handle.
  EXPECT_EQ(handles[100] & 0x0FFFFFFFu, 100u);  // the lowest free slot
  // Every handle closes with 0, the reopened one included.
  for (const uint32_t handle : handles) EXPECT_EQ(PlatformCloseFile(handle), 0);
}
