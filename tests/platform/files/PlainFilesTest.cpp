/*
 * Exercises handle-based plain file calls, wildcard matching, folder search, the conversion of
 * file times to dates, and character codes per code page. It also checks that pipes, devices and
 * folders are refused where a file is expected. A handle from PlatformOpenPlainFile is read,
 * sought and told, then closed; afterwards Close and Tell on it give -1. A search starts with a
 * find call that fills the first match and returns an id. Next calls follow until they return
 * non-zero, then a close call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "tools/fixture/TempFolder.h"

TEST(PlainFiles, ReadSeekAndEndFollowTheTableRules) {
  fixture::TempFolder folder("plain_files");
  folder.Write("f.bin", "0123456789");
  const uint32_t handle = PlatformOpenPlainFile((folder / "F.BIN").c_str());
  ASSERT_NE(handle, 0u);
  char buffer[16] = {};
  // Whence 2 counts from the end, so -4 puts the position at byte 6 of 10, and a read of up to 10
  // returns the last 4 bytes.
  EXPECT_EQ(PlatformSeekPlainFile(handle, -4, 2), 0);
  EXPECT_EQ(PlatformReadPlainFile(buffer, 1, 10, handle), 4u);
  // A short read that reaches the end does not set the end flag. Only the following read, which
  // returns nothing, does, and the flag then reads -1.
  EXPECT_EQ(PlatformIsPlainFileEnd(handle), 0);
  EXPECT_EQ(PlatformReadPlainFile(buffer, 1, 10, handle), 0u);
  EXPECT_EQ(PlatformIsPlainFileEnd(handle), -1);
  // Whence 0 counts from the start, and seeking clears the end flag.
  EXPECT_EQ(PlatformSeekPlainFile(handle, 2, 0), 0);
  EXPECT_EQ(PlatformIsPlainFileEnd(handle), 0);
  // Two elements of 3 bytes from position 2 take bytes 2 to 7, leaving the position at 8.
  EXPECT_EQ(PlatformReadPlainFile(buffer, 3, 2, handle), 2u);  // whole elements
  EXPECT_EQ(std::string(buffer, 6), "234567");
  EXPECT_EQ(PlatformTellPlainFile(handle), 8);
  // The read at an offset returns 3 bytes and leaves the shared position where it was.
  EXPECT_EQ(PlatformReadPlainFileAt(handle, buffer, 3, 1), 3);
  EXPECT_EQ(PlatformTellPlainFile(handle), 8);
  EXPECT_EQ(PlatformIsPlainFileIdle(handle), 1);
  EXPECT_EQ(PlatformGetPlainFileSize(handle), 10);
  EXPECT_EQ(PlatformClosePlainFile(handle), 0);
  // A closed handle, a never-issued one and folders are refused.
  EXPECT_EQ(PlatformClosePlainFile(handle), -1);
  EXPECT_EQ(PlatformTellPlainFile(handle), -1);
  EXPECT_EQ(PlatformTellPlainFile(0), -1);
  // Opening a folder gives 0, the same failure value as a missing file.
  EXPECT_EQ(PlatformOpenPlainFile(folder.Path().c_str()), 0u);
  EXPECT_EQ(PlatformOpenPlainFile((folder / "none").c_str()), 0u);
  // A reused slot does not answer to the old handle.
  const uint32_t reused = PlatformOpenPlainFile((folder / "f.bin").c_str());
  EXPECT_NE(reused, handle);
  EXPECT_EQ(PlatformTellPlainFile(handle), -1);
  PlatformClosePlainFile(reused);
}

TEST(PlainFiles, WildcardsFollowWindowsRules) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"Picture.PNG", "*.png", true},
      {"a.b.png", "*.png", true},
      {"noext", "*.*", true},
      {"icon1.png", "icon???.png", true},
      {"icon123.png", "icon???.png", true},
      {"icon1234.png", "icon???.png", false},
      {"A", "A?", true},
      {"AB", "A?", true},
      {"ABC", "A?", false},
      {"x.txt", "?.TXT", true},
      {"xy.txt", "?.txt", false},
      {"save01.sav", "save*.sav", true},
      {"Save", "save.*", true},
      {"save.sav.bak", "*.sav", false},
      {"ファイル.txt", "?????.txt", true},
      {"ファイル.txt", "???.txt", false},
  };
  // '?' takes one character, not one byte, and may take none where the name runs out, so five
  // cover a four-character name but three do not. '*.*' and 'save.*' also match names with no dot.
  for (const auto& c : cases)
    EXPECT_EQ(PlatformMatchWildcard(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(PlainFiles, SearchListsMatchesInFoldedOrderWithSizesAndDates) {
  fixture::TempFolder folder("plain_search");
  folder.Write("Sub/b.txt", "bb");
  folder.Write("Sub/A.txt", "a");
  folder.Write("Sub/c.png", "");
  folder.Write("Sub/Inner/x", "");
  std::string names;
  PlatformFoundFile found;
  // The pattern's folder and extension may be in any case and use backslashes. Only the two .txt
  // files match, and they come back in folded order.
  const int search = PlatformFindPlainFiles((folder / "SUB\\*.TXT").c_str(), &found);
  ASSERT_NE(search, -1);
  do {
    names += found.name + ":" + std::to_string(found.size) + " ";
    // A date left zeroed would fail here, so this shows the write time was filled in.
    EXPECT_GE(found.writeDate.year, 2024);
  } while (PlatformFindNextPlainFile(search, &found) == 0);
  EXPECT_EQ(PlatformFindPlainClose(search), 0);
  EXPECT_EQ(names, "A.txt:1 b.txt:2 ");
  // Neither a pattern with no match nor a missing folder yields a search to close.
  EXPECT_EQ(PlatformFindPlainFiles((folder / "Sub/*.bmp").c_str(), &found), -1);
  EXPECT_EQ(PlatformFindPlainFiles((folder / "None/*").c_str(), &found), -1);
  // A pattern without wildcards finds the named folder itself and flags it as a folder.
  const int inner = PlatformFindPlainFiles((folder / "sub/inner").c_str(), &found);
  ASSERT_NE(inner, -1);
  EXPECT_TRUE(found.isFolder);
  PlatformFindPlainClose(inner);
  // Entries, folders included, come in folded order. Byte order would put Inner before b.txt,
  // since 'I' is 0x49 and 'b' is 0x62.
  EXPECT_EQ(PlatformListFolder(folder / "sub"), (std::vector<std::string>{"A.txt", "b.txt", "c.png", "Inner"}));
}

TEST(PlainFiles, FileTimesBecomeLocalDates) {
  const char* saved = std::getenv("TZ");
  const std::string previous = saved ? saved : "";
  // TZ is forced to UTC so the local date equals the UTC one. It is restored afterwards, or
  // removed if it was unset, with tzset after each change.
  setenv("TZ", "UTC", 1);
  tzset();
  // 2022-06-18 04:26:40.5 UTC
  const PlatformDate date = PlatformFileTimeToLocalDate(133000000000000000ULL + 5000000ULL);
  EXPECT_EQ(date.year, 2022);
  EXPECT_EQ(date.month, 6);
  EXPECT_EQ(date.day, 18);
  EXPECT_EQ(date.hour, 4);
  EXPECT_EQ(date.minute, 26);
  EXPECT_EQ(date.second, 40);
  EXPECT_EQ(date.millisecond, 500);
  // A file time of zero gives year 0 rather than a real calendar date.
  EXPECT_EQ(PlatformFileTimeToLocalDate(0).year, 0);
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(CharCodes, ReadAndWriteOneCharacterPerCodePage) {
  const struct {
    int codePage;
    std::string text;
    uint32_t code;
    int bytes;
  } cases[] = {
      {932, "\x83\x63x", 0x8363, 2},
      {932, "\xb1x", 0xB1, 1},
      {932, "\x83", 0x83, 1},
      {936, "\xc4\xe3", 0xC4E3, 2},
      {949, "\xb0\xa1", 0xB0A1, 2},
      {950, "\xa4\x40", 0xA440, 2},
      {1252, "\xe9", 0xE9, 1},
      {32764, "\x81", 0x81, 1},
      {65001, "\xe3\x82\xa2", 0x30A2, 3},
      {65001, "\xff", 0xFF, 1},
      {65001, "\xf0\x9f\x98\x80", 0x1F600, 4},
      {1200, std::string("\x3d\xd8\x00\xde", 4), 0x1F600, 4},
      {1200, std::string("A\0", 2), 'A', 2},
      {1201, std::string("\0A", 2), 'A', 2},
      {32766, std::string("A\0\0\0", 4), 'A', 4},
      {12345, "\x83\x63", 0x8363, 2},  // unknown code pages read as 932
  };
  // Each case reads one character from the front of the text and reports its length in bytes. A
  // lone lead byte, as in the third 932 case, counts as a single byte. Extra trailing bytes such
  // as the "x" are not consumed.
  for (const auto& c : cases) {
    int bytes = 0;
    EXPECT_EQ(PlatformGetCharCode(c.text, c.codePage, &bytes), c.code) << c.codePage << " " << c.code;
    EXPECT_EQ(bytes, c.bytes) << c.codePage << " " << c.code;
    if (c.code == 0xFF && c.codePage == 65001) continue;  // a stray byte has no UTF-8 form of its own
    char written[4];
    // Writing the code back must give exactly the bytes that were read, so every code page
    // round-trips.
    const int length = PlatformPutCharCode(c.code, c.codePage, written);
    EXPECT_EQ(std::string(written, static_cast<size_t>(length)), c.text.substr(0, static_cast<size_t>(c.bytes)))
        << c.codePage;
  }
}

TEST(CharCodes, UpperCaseFoldsOnlyAsciiLettersOfWholeCharacters) {
  std::string sjis = "a\x83\x63z";
  // The second byte of the two-byte character would be a lowercase ASCII letter on its own, yet it
  // stays, because folding works on whole characters.
  PlatformStrUpper(sjis, 932);
  EXPECT_EQ(sjis, "A\x83\x63Z");
  std::string utf8 = "abc\xc3\xa9";
  // With no code page the text is treated as UTF-8, and its non-ASCII bytes are left unchanged.
  PlatformStrUpper(utf8);
  EXPECT_EQ(utf8, "ABC\xc3\xa9");
  // Comparison orders by folded letters: "a" sorts before "B", and a longer string sorts after its
  // prefix.
  EXPECT_EQ(PlatformStrCompareNoCase("Data/Game.DAT", "DATA/game.dat"), 0);
  EXPECT_LT(PlatformStrCompareNoCase("a", "B"), 0);
  EXPECT_GT(PlatformStrCompareNoCase("ab", "A"), 0);
  EXPECT_EQ(PlatformCodePageNameToUtf8("\x83\x63", 932), "ツ");
  EXPECT_EQ(PlatformUtf8NameToCodePage("ツ", 932), "\x83\x63");
  EXPECT_EQ(PlatformUtf8NameToCodePage("ツ", 1200), std::string("\xc4\x30", 2));
}

// A pipe, a device or a folder under a file's name is refused at once, by
// path and below a folder alike; a pipe would otherwise hold the open or the
// read for good, and a device would be read as a file.
TEST(PlainFiles, PipesDevicesAndFoldersAreRefusedWithoutWaiting) {
  fixture::TempFolder folder("plain_special");
  folder.Write("plain.txt", "plain");
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(folder / "folder");
  // Making a device takes a right that test machines may not give.
  const bool device = mknod((folder / "zeros").c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"plain.txt", true}, {"pipe", false}, {"folder", false}, {"zeros", false}};
  for (const auto& c : cases) {
    // Without the device the case is skipped, since a missing name would be refused for another
    // reason.
    if (std::string(c.name) == "zeros" && !device) continue;
    SCOPED_TRACE(c.name);
    const uint32_t handle = PlatformOpenPlainFile((folder / c.name).c_str());
    EXPECT_EQ(handle != 0, c.opens);
    PlatformClosePlainFile(handle);
    // The below-folder call returns a file descriptor, negative on refusal, which the test closes
    // itself.
    const int below = PlatformOpenReadableBelow(folder.Path(), c.name);
    EXPECT_EQ(below >= 0, c.opens);
    if (below >= 0) close(below);
  }
}
