#pragma once
// Movies as images that play. PlatformLoadImage opens a file whose name ends
// in ".ogv", ".mp4", ".mpg" or ".avi" (any case) as a movie: an opaque image
// of the video's size showing its first frame, paused at 0 ms. While it
// plays, its frames are decoded ahead on a thread of its own and the newest
// frame whose time has come is copied into the image once a frame
// (PlatformUpdateMovies, which the flip calls); images derived from it show
// the frames too. Deleting the image ends the movie.
//
// The movie's clock runs by wall-clock time times its speed. At the end of
// the stream it stops (PlatformIsMoviePlaying gives 0); the caller restarts
// a looping movie. The sound track plays through the mixer at the movie's
// volume while the movie plays at normal speed; at any other speed it is
// silent (it is not stretched).
#include <cstdint>

// The largest movie file opened: a coded one inside an archive is held whole
// while it plays, and is refused past this before its decoding begins.
inline constexpr int64_t MOVIE_FILE_MAX_BYTES = int64_t{1} << 30;

// Starts (or resumes) playing; -1 for an image that is no movie. The loop
// flag is unused (the caller restarts a looping movie).
int32_t PlatformPlayMovie(int32_t image, int32_t background = 1, int32_t loop = 0);
int32_t PlatformPauseMovie(int32_t image);
// 1 while it plays, 0 when paused or ended, -1 for no movie.
int32_t PlatformIsMoviePlaying(int32_t image);
// Moves to the frame at ms (clamped to the movie); it shows once decoded.
int32_t PlatformSeekMovie(int32_t image, int32_t ms);
// The clock in ms, -1 for no movie.
int32_t PlatformGetMovieTime(int32_t image);
// Play rate: 1.0 normal; below 0 counts as 0.
int32_t PlatformSetMovieSpeed(int32_t image, double rate);
// 0..10000 (clamped): a linear gain of volume / 10000 on the sound track.
int32_t PlatformSetMovieVolume(int32_t image, int32_t volume);
int32_t PlatformGetMovieVolume(int32_t image);
// Number of video frames and the time of one frame in microseconds
// (length in ms = count * time / 1000); -1 for no movie.
int32_t PlatformGetMovieFrameCount(int32_t image);
int32_t PlatformGetMovieFrameTime(int32_t image);
// Copies the due frame of every playing movie into its image.
void PlatformUpdateMovies();
