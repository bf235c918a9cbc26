/*
 * Builds a screenshot file name from a broken-down local time, adding 1900 to tm_year and 1 to
 * tm_mon, since std::tm counts from those bases.
 */
#include "app/testplay/ScreenshotName.h"

#include "core/text/FormatText.h"

std::string FormatScreenshotName(const std::tm& localTime) {
  return FormatText("ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png", localTime.tm_year + 1900, localTime.tm_mon + 1,
                    localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
}
