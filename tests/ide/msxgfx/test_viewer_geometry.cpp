// The image viewer's arithmetic: area sizes, pixel read-out, selection frame and texts.
#include <gtest/gtest.h>

#include "ide/msxgfx/ViewerGeometry.h"

using namespace korvane;

TEST(ViewerGeometry, AreaSizeAndPixelUnderTheMouse) {
  struct Case {
    int Width, Height, Zoom;
    bool Wide;
    QSize Area;
    QPoint Point, Pixel;
  };
  // A zoom z above 0 scales by z, while zoom 0 and below divide by 2 - z with truncation (212 / 11
  // gives 19); a wide image also halves the horizontal scale, so 512 at zoom 1 fills 256 and
  // screen x 100 reads pixel 200.
  const Case cases[] = {
      {256, 212, 1, false, {256, 212}, {100, 50}, {100, 50}},
      {512, 212, 1, true, {256, 212}, {100, 50}, {200, 50}},  // screen 7 at zoom 1
      {256, 212, 3, false, {768, 636}, {7, 7}, {2, 2}},
      {256, 212, 0, false, {128, 106}, {10, 10}, {20, 20}},  // shrunk to half
      {512, 212, 0, true, {128, 106}, {10, 10}, {40, 20}},
      {256, 212, -9, false, {23, 19}, {2, 1}, {22, 11}},  // an eleventh
      {512, 212, 3, true, {768, 636}, {4, 4}, {2, 1}},    // pixels 1.5 wide
      {512, 212, 8, true, {2048, 1696}, {15, 15}, {3, 1}},
      {16, 8, 2, false, {32, 16}, {31, 15}, {15, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " zoom " << c.Zoom << (c.Wide ? " wide" : ""));
    EXPECT_EQ(ViewerAreaSize(c.Width, c.Height, c.Zoom, c.Wide), c.Area);
    EXPECT_EQ(ViewerPointToPixel(c.Point, c.Zoom, c.Wide), c.Pixel);
  }
}

TEST(ViewerGeometry, TextsAndSelectionFrame) {
  EXPECT_EQ(ViewerZoomText(2), "Zoom factor: 2");
  // For zoom 0 and below the text shows the zoom minus one, not the divisor 2 - z.
  EXPECT_EQ(ViewerZoomText(0), "Zoom factor: -1");
  EXPECT_EQ(ViewerZoomText(-9), "Zoom factor: -10");
  EXPECT_EQ(PixelPositionText({2, 123}), "Position:   2,123");
  // The corners are reordered into minimum and maximum, and the size counts both ends: 10 - 3 + 1
  // = 8.
  EXPECT_EQ(SelectionText({10, 5}, {3, 8}), "Selected: (3, 5) - (10, 8) (Size: 8, 4)");
  EXPECT_EQ(SelectionClipboardText({10, 5}, {3, 8}),
            "; X1 = 3\r\n; Y1 = 5\r\n; X2 = 10\r\n; Y2 = 8\r\n; NX = 8\r\n; NY = 4");
  // The frame covers both corner pixels.
  EXPECT_EQ(ViewerSelectionFrame({10, 5}, {3, 8}, 4, false), QRect(12, 20, 32, 16));
  // With 1.5-wide pixels, column 1 starts at 1.5, truncated to 1, and the frame here is 2 wide.
  EXPECT_EQ(ViewerSelectionFrame({1, 1}, {1, 1}, 3, true), QRect(1, 3, 2, 3));
  EXPECT_EQ(ViewerSelectionPenWidth(4, false), 4);
  EXPECT_EQ(ViewerSelectionPenWidth(3, true), 1);
  EXPECT_EQ(ViewerSelectionPenWidth(0, false), 0);
}
