// Packed texts against a plain list of strings: the same edits give the same
// texts, whatever their lengths and bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/PackedTexts.h"

namespace {

// Texts of every length class: empty, short, past the inline size of a
// string, with NUL and high bytes.
const std::vector<std::string> SAMPLES = {
    "", "a", "Text of data 100", std::string("nul\0inside", 10), "\xE5\x89\xA3", std::string(300, 'x')};

TEST(PackedTexts, EditsMatchAPlainList) {
  std::mt19937 random(37);
  for (int round = 0; round < 200; ++round) {
    PackedTexts texts;
    std::vector<std::string> plain;
    for (int step = 0; step < 30; ++step) {
      const std::string& sample = SAMPLES[random() % SAMPLES.size()];
      const uint32_t count = random() % 6;
      switch (random() % 6) {
        case 0:
          texts.push_back(sample);
          plain.push_back(sample);
          break;
        case 1:
          if (!plain.empty()) {
            const uint32_t at = static_cast<uint32_t>(random() % plain.size());
            texts.Set(at, sample);
            plain[at] = sample;
          }
          break;
        case 2:
          texts.resize(count);
          plain.resize(count);
          break;
        case 3:
          texts.assign(count, sample);
          plain.assign(count, sample);
          break;
        case 4: {
          // Several at rising indices, some keeping their lengths.
          std::vector<PackedTexts::Change> changes;
          for (uint32_t at = static_cast<uint32_t>(random() % 2); at < plain.size();
               at += 1 + static_cast<uint32_t>(random() % 2)) {
            const std::string& text = random() % 2 == 0 ? plain[at] : SAMPLES[random() % SAMPLES.size()];
            changes.push_back({at, text});
          }
          texts.SetSeveral(changes);
          for (const PackedTexts::Change& change : changes) plain[change.index] = std::string(change.text);
          break;
        }
        default: {
          std::vector<std::string> whole(count, sample);
          texts.Assign(whole);
          plain = whole;
        }
      }
      ASSERT_EQ(texts.size(), plain.size()) << "round " << round << " step " << step;
      ASSERT_EQ(texts, plain) << "round " << round << " step " << step;
      for (uint32_t i = 0; i < plain.size(); ++i) ASSERT_EQ(texts[i], plain[i]);
    }
  }
}

TEST(PackedTexts, CountsAndLengthsAcrossTheirByteSteps) {
  // Counts and lengths take one more byte at 128 and at 16384.
  for (const uint32_t size : {127u, 128u, 129u, 16383u, 16384u}) {
    PackedTexts texts;
    for (uint32_t i = 0; i < size; ++i) texts.push_back(i % 2 == 0 ? "" : "ab");
    const std::string longText(size, 'L');
    texts.Set(size - 1, longText);
    ASSERT_EQ(texts.size(), size);
    EXPECT_EQ(texts[size - 1], longText);
    EXPECT_EQ(texts[size - 2], (size - 2) % 2 == 0 ? "" : "ab");
    texts.Set(size - 1, "end");
    texts.resize(size - 1);
    texts.push_back("end");
    EXPECT_EQ(texts[size - 1], "end");
    texts.resize(100);
    EXPECT_EQ(texts.size(), 100u);
    EXPECT_EQ(texts[99], "ab");
  }
}

TEST(PackedTexts, EqualTextsCompareEqualHoweverMade) {
  PackedTexts grown;
  grown.push_back("keep");
  grown.push_back("drop");
  grown.resize(1);
  EXPECT_EQ(grown, PackedTexts({"keep"}));
  grown.resize(0);
  EXPECT_EQ(grown, PackedTexts());
  EXPECT_TRUE(grown.empty());
  PackedTexts set({"", "b"});
  set.Set(0, "a longer first text than the inline size");
  set.Set(0, "a");
  EXPECT_EQ(set, PackedTexts({"a", "b"}));
  EXPECT_NE(set, PackedTexts({"a", "c"}));
  EXPECT_NE(PackedTexts({"ab", ""}), PackedTexts({"a", "b"}));
  EXPECT_EQ(PackedTexts(3, "x"), PackedTexts({"x", "x", "x"}));
}

TEST(PackedTexts, EmptyTextsAndCopiesKeepTheirTexts) {
  // A hundred empty names, as a common event holds them, then one written
  // and cleared again: the list reads the same throughout.
  PackedTexts names(100, "");
  EXPECT_EQ(names.size(), 100u);
  EXPECT_EQ(names[99], "");
  names.Set(50, "");
  EXPECT_EQ(names, PackedTexts(100, ""));
  names.Set(50, "name");
  EXPECT_EQ(names[50], "name");
  EXPECT_EQ(names[51], "");
  names.Set(50, "");
  EXPECT_EQ(names, PackedTexts(100, ""));
  names.push_back("last");
  names.resize(100);
  EXPECT_EQ(names, PackedTexts(100, ""));

  // Copies and moves of every form leave the original's texts as they were.
  const std::vector<PackedTexts> cases = {PackedTexts(), PackedTexts(3, ""), PackedTexts({"a", "", "ccc"})};
  for (const PackedTexts& original : cases) {
    PackedTexts copy = original;
    EXPECT_EQ(copy, original);
    copy.push_back("more");
    EXPECT_EQ(copy.size(), original.size() + 1);
    EXPECT_NE(copy, original);
    PackedTexts assigned({"x"});
    assigned = original;
    EXPECT_EQ(assigned, original);
    const PackedTexts moved = std::move(assigned);
    EXPECT_EQ(moved, original);
  }
}

}  // namespace
