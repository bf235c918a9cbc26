#include <gtest/gtest.h>

#include "data/IndexedTexts.h"

namespace {

using Texts = std::vector<std::string>;

// Every edit against the same edit of a vector of strings: the texts after
// an edited one keep their places whether it grew, shrank or was emptied.
TEST(IndexedTexts, EditsMatchAVectorOfStrings) {
  IndexedTexts texts{"alpha", "", "gamma", "delta"};
  Texts expected{"alpha", "", "gamma", "delta"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(texts[2], "gamma");

  texts.Set(1, "a longer text");
  expected[1] = "a longer text";
  EXPECT_EQ(texts, expected);
  texts.Set(0, "");
  expected[0] = "";
  EXPECT_EQ(texts, expected);
  texts.Set(3, "d");
  expected[3] = "d";
  EXPECT_EQ(texts, expected);

  texts.InsertEmpty(2, 3);
  expected.insert(expected.begin() + 2, 3, "");
  EXPECT_EQ(texts, expected);
  texts.InsertEmpty(texts.size(), 1);
  expected.emplace_back();
  EXPECT_EQ(texts, expected);

  texts.resize(3);
  expected.resize(3);
  EXPECT_EQ(texts, expected);
  texts.resize(5);
  expected.resize(5);
  EXPECT_EQ(texts, expected);
  texts.push_back("last");
  expected.emplace_back("last");
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(texts, IndexedTexts(expected));

  texts.assign(2, "same");
  EXPECT_EQ(texts, (Texts{"same", "same"}));
  texts.clear();
  EXPECT_TRUE(texts.empty());
}

}  // namespace
