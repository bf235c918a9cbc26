#pragma once
// Internal to the platform: the image side's way into the movies.
#include <cstdint>
#include <string>

// A name ending in ".ogv", ".mp4", ".mpg" or ".avi" in any case.
bool IsMovieImagePath(const std::string& path);
// A movie image, or -1 when the file cannot be opened or decoded.
int32_t OpenMovieImage(const std::string& path);
// Ends the movie of a deleted image (nothing for other images).
void ForgetMovie(int32_t image);
void ForgetAllMovies();
