#pragma once
// The file name of a screenshot taken at a local date and time.
#include <ctime>
#include <string>

// "ScreenShot_YYYY_MMDD_hh_mm_ss.png" from the broken-down local time.
std::string FormatScreenshotName(const std::tm& localTime);
