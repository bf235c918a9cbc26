#pragma once
// The reports of the picture code: a title first, then the message, then
// where the events are (the picture code's own order of the three texts).
#include <cstdint>
#include <string>

// The location text of the command that runs now.
std::string PictureLocation();

// "<title>" "<path> が見つかりません" and the location, unless the name is
// empty or "<<ERROR>>" (names that stand for no file).
void ReportPictureFileMissing(const std::string& name, const std::string& path);
// The file opened but gave no image.
void ReportPictureFileUnreadable(const std::string& path);
// More cells asked for than the image has pixels.
void ReportPictureDivisionTooLarge(int32_t divisionX, int32_t divisionY, int32_t width, int32_t height);
// The show's and move's checks.
void ReportPicturePatternTooLarge(int32_t number, int32_t pattern, int32_t count);
void ReportPictureDivisionBelowOne(int32_t number, int32_t divisionX, int32_t divisionY);
void ReportPictureDivisionLimit(int32_t number, int32_t divisionX, int32_t divisionY);
void ReportPictureSpriteLimit();
// Shape words.
void ReportPictureTriangleSuffix(const std::string& source);
void ReportPictureUnknownShape();
