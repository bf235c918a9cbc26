#pragma once
// FFmpeg as the movie decoder calls it. Its libraries map over a hundred
// others (codecs, TLS, image formats) and run static set-up of their own, so
// they are opened the first time a game opens a movie, not at start.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/system/OptionalLibrary.h"

// Every FFmpeg function the decoder calls, by name.
// clang-format off
#define MOVIE_LIBRARY_FUNCTIONS(F)                                                                      \
  F(av_dict_free) F(av_dict_set_int) F(av_find_best_stream) F(av_frame_alloc) F(av_frame_free)          \
  F(av_frame_unref) F(av_free) F(av_freep) F(av_malloc) F(av_max_alloc) F(av_packet_alloc)              \
  F(av_packet_free) F(av_packet_unref) F(av_read_frame) F(av_rescale) F(av_rescale_q) F(av_seek_frame)  \
  F(avcodec_alloc_context3) F(avcodec_flush_buffers) F(avcodec_free_context) F(avcodec_open2)           \
  F(avcodec_parameters_to_context) F(avcodec_receive_frame) F(avcodec_send_packet)                      \
  F(avformat_alloc_context) F(avformat_close_input) F(avformat_find_stream_info) F(avformat_open_input) \
  F(avio_alloc_context) F(avio_context_free) F(swr_alloc_set_opts2) F(swr_convert) F(swr_free)          \
  F(swr_get_out_samples) F(swr_init) F(sws_freeContext) F(sws_getCachedContext) F(sws_scale)
// clang-format on

struct MovieLibrary {
  OPTIONAL_LIBRARY_TABLE(MOVIE_LIBRARY_FUNCTIONS)
};

// The functions, opened on the first call (from any thread); null, then and
// on every later call, when the libraries cannot be opened.
const MovieLibrary* OpenMovieLibrary();
