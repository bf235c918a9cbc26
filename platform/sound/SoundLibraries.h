#pragma once
// The compressed-sound libraries as the decoders call them: vorbisfile,
// opusfile and libmpg123, each opened the first time a sound of its format
// is decoded, so that a game without such sounds never maps them.
#include <mpg123.h>
#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include "platform/system/OptionalLibrary.h"

// Every function each decoder calls, by name.
// clang-format off
#define VORBIS_LIBRARY_FUNCTIONS(F)                                                                 \
  F(ov_open_callbacks) F(ov_clear) F(ov_info) F(ov_pcm_total) F(ov_read_float) F(ov_pcm_seek)
#define OPUS_LIBRARY_FUNCTIONS(F)                                                                   \
  F(op_open_memory) F(op_free) F(op_pcm_total) F(op_read_float_stereo) F(op_pcm_seek)
#define MP3_LIBRARY_FUNCTIONS(F)                                                                    \
  F(mpg123_init) F(mpg123_new) F(mpg123_delete) F(mpg123_close) F(mpg123_param) F(mpg123_format_none) \
  F(mpg123_rates) F(mpg123_format) F(mpg123_replace_reader_handle) F(mpg123_open_handle)            \
  F(mpg123_getformat) F(mpg123_scan) F(mpg123_length) F(mpg123_read) F(mpg123_seek)
// clang-format on

struct VorbisLibrary {
  OPTIONAL_LIBRARY_TABLE(VORBIS_LIBRARY_FUNCTIONS)
};

struct OpusLibrary {
  OPTIONAL_LIBRARY_TABLE(OPUS_LIBRARY_FUNCTIONS)
};

struct Mp3Library {
  OPTIONAL_LIBRARY_TABLE(MP3_LIBRARY_FUNCTIONS)
};

// The functions, opened on the first call (libmpg123 initialised too); null,
// then and on every later call, when the library cannot be opened.
const VorbisLibrary* OpenVorbisLibrary();
const OpusLibrary* OpenOpusLibrary();
const Mp3Library* OpenMp3Library();
