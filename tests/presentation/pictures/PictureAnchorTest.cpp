// The anchor point of a picture's box for every anchor code, in whole pixels
// (an odd size halves down) and in fractional ones.
#include <gtest/gtest.h>

#include <string>

#include "presentation/PictureAnchor.h"

namespace {

TEST(PictureAnchorTest, EveryCodeNamesItsPointOfTheBox) {
  // x and y as parts of the box: 0 none, 1 half, 2 whole.
  struct {
    int32_t anchor;
    int x, y;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 2}, {3, 2, 0}, {4, 2, 2}, {5, 1, 0}, {6, 1, 2}, {7, 0, 0}, {-1, 0, 0}};
  const int32_t wholeW = 9, wholeH = 5;
  const double fractionalW = 9.5, fractionalH = 5.25;
  for (const auto& c : cases) {
    const std::string where = "anchor " + std::to_string(c.anchor);
    const int32_t wholeX[] = {0, 4, wholeW}, wholeY[] = {0, 2, wholeH};
    const double fractionalX[] = {0, 4.75, fractionalW}, fractionalY[] = {0, 2.625, fractionalH};
    EXPECT_EQ(AnchorOffsetX(c.anchor, wholeW), wholeX[c.x]) << where;
    EXPECT_EQ(AnchorOffsetY(c.anchor, wholeH), wholeY[c.y]) << where;
    EXPECT_DOUBLE_EQ(AnchorOffsetX(c.anchor, fractionalW), fractionalX[c.x]) << where;
    EXPECT_DOUBLE_EQ(AnchorOffsetY(c.anchor, fractionalH), fractionalY[c.y]) << where;
  }
}

}  // namespace
