// Archives in every stored form, enciphered or not, with a plain or
// compressed index and nested folders.
#include "tests/core/archive/ArchiveTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  using fixture::ArchiveCoding;
  // Covers each coding (plain, LZ, Huffman and both), an empty file, and folders nested two deep.
  const std::vector<fixture::ArchiveInputFile> files = {
      {"root.txt", BytesOf("root file"), ArchiveCoding::Plain},
      {"Sub/lz.bin", SampleBytes(600, 1), ArchiveCoding::Lz},
      {"Sub/huff.bin", SampleBytes(600, 2), ArchiveCoding::Huffman},
      {"Sub/Deeper/both.bin", SampleBytes(900, 3), ArchiveCoding::LzHuffman},
      {"Sub/empty.bin", {}, ArchiveCoding::Plain},
  };
  int n = 0;
  // Two choices each of enciphering, index compression and Huffman span give eight archives,
  // archive0 to archive7, numbered in loop order.
  for (const bool encipher : {false, true}) {
    for (const bool compressIndex : {false, true}) {
      for (const uint8_t span : {uint8_t{1}, uint8_t{255}}) {
        fixture::ArchiveWriterOptions options;
        options.encipher = encipher;
        options.compressIndex = compressIndex;
        options.huffmanSpan = span;
        seeds.Add("archive" + std::to_string(n++), fixture::WriteArchive(files, options));
      }
    }
  }
  fixture::ArchiveWriterOptions utf8;
  // Code page 65001 is UTF-8, which here carries non-ASCII folder and file names.
  utf8.codePage = 65001;
  seeds.Add("utf8_names", fixture::WriteArchive({{"名前/ファイル.txt", BytesOf("text"), ArchiveCoding::Lz}}, utf8));
}
