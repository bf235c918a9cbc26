// Small pictures as PNG (with and without alpha, 16-bit interlaced), JPEG
// (colour, grey, CMYK, arithmetic-coded in several scans), TIFF (plain, under
// every codec libtiff reads and in tiles of every layout) and every BMP form,
// written by the image tests' encoders, some whose headers declare far more
// pixels than their files hold (or whose data is a whole stream of one row,
// or scans of no data, or cut after most rows, or a scan libjpeg refuses),
// junk TIFF strips long enough for a third of their samples, and the damaged
// TIFFs and genuine blank fax page kept in the source tree. A seed the
// decoders refuse says "refused" in its name, and only such a seed
// (ImageSeedNamesTest): a slow seed's name tells what it costs.
#include <filesystem>

#include "tests/fuzz/FuzzSeeds.h"
#include "tests/platform/image/ImageFiles.h"
#include "tests/support/DamagedImages.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  using image_test::BmpForm;
  image_test::Picture picture;
  picture.width = 5;
  picture.height = 3;
  for (int i = 0; i < 15; ++i) picture.pixels.push_back(i % 2 == 0 ? 0xFF102030u : 0x80FFEEDDu);
  image_test::Picture twoColours = picture;
  for (uint32_t& pixel : twoColours.pixels) pixel |= 0xFF000000u;
  seeds.Add("rgba.png", image_test::EncodePng(picture, true));
  seeds.Add("rgb.png", image_test::EncodePng(picture, false));
  seeds.Add("colour.jpg", image_test::EncodeJpeg(picture, 80, false));
  seeds.Add("grey.jpg", image_test::EncodeJpeg(picture, 50, true));
  const uint8_t cmyk[4] = {10, 20, 30, 40};
  seeds.Add("cmyk.jpg", image_test::EncodeCmykJpeg(4, 4, cmyk));
  seeds.Add("alpha.tif", image_test::EncodeTiff(picture, true));
  seeds.Add("rgb.tif", image_test::EncodeTiff(picture, false));
  seeds.Add("lzw.tif", image_test::EncodeTiff(picture, false, COMPRESSION_LZW));
  seeds.Add("deflate.tif", image_test::EncodeTiff(picture, true, COMPRESSION_ADOBE_DEFLATE));
  seeds.Add("packbits.tif", image_test::EncodeTiff(picture, false, COMPRESSION_PACKBITS));
  const struct {
    const char* name;
    uint16_t compression;
  } colourCodecs[] = {{"jpeg.tif", COMPRESSION_JPEG}, {"zstd.tif", COMPRESSION_ZSTD},
                      {"lzma.tif", COMPRESSION_LZMA}, {"webp.tif", COMPRESSION_WEBP},
                      {"lerc.tif", COMPRESSION_LERC}, {"pixarlog.tif", COMPRESSION_PIXARLOG}};
  for (const auto& codec : colourCodecs)
    seeds.Add(codec.name, image_test::EncodeTiff(twoColours, false, codec.compression));
  // libtiff writes the rows of RLE/W byte-aligned, and reads them word-aligned.
  const struct {
    const char* name;
    uint16_t compression;
  } bilevelCodecs[] = {{"ccitt_rle.tif", COMPRESSION_CCITTRLE},
                       {"refused_ccitt_rlew.tif", COMPRESSION_CCITTRLEW},
                       {"ccitt_g3.tif", COMPRESSION_CCITTFAX3},
                       {"ccitt_g4.tif", COMPRESSION_CCITTFAX4},
                       {"jbig.tif", COMPRESSION_JBIG}};
  for (const auto& codec : bilevelCodecs)
    seeds.Add(codec.name, image_test::EncodeBilevelTiff(twoColours, codec.compression));
  seeds.Add("sgilog.tif", image_test::EncodeLogLuvTiff(twoColours, COMPRESSION_SGILOG));
  seeds.Add("sgilog24.tif", image_test::EncodeLogLuvTiff(twoColours, COMPRESSION_SGILOG24));
  seeds.Add("old_jpeg.tif", image_test::EncodeOldJpegTiff(image_test::SolidPicture(16, 16, 0xFF336699u)));
  seeds.Add("next.tif", image_test::EncodeReadOnlyCodecTiff(twoColours, COMPRESSION_NEXT));
  seeds.Add("thunderscan.tif", image_test::EncodeReadOnlyCodecTiff(twoColours, COMPRESSION_THUNDERSCAN));
  const struct {
    const char* name;
    image_test::TiledForm form;
  } tiledForms[] = {
      {"tiles_rgb8.tif", image_test::TiledForm::Rgb8},       {"tiles_rgb16.tif", image_test::TiledForm::Rgb16},
      {"tiles_grey8.tif", image_test::TiledForm::Grey8},     {"tiles_grey16.tif", image_test::TiledForm::Grey16},
      {"tiles_bilevel.tif", image_test::TiledForm::Bilevel}, {"tiles_planes.tif", image_test::TiledForm::Rgb8Planes}};
  for (const auto& tiled : tiledForms) seeds.Add(tiled.name, image_test::EncodeTiledTiff(twoColours, tiled.form));
  int n = 0;
  for (const BmpForm form : {BmpForm::Rgb24, BmpForm::Rgb24TopDown, BmpForm::Bitfields32Alpha, BmpForm::Rgb565,
                             BmpForm::Palette8, BmpForm::Palette1, BmpForm::Rle8, BmpForm::Rle4}) {
    seeds.Add("form" + std::to_string(n++) + ".bmp", image_test::EncodeBmp(twoColours, form));
  }
  // Headers declaring far more pixels than their files hold.
  seeds.Add("refused_short.bmp",
            image_test::WithDeclaredSize(image_test::EncodeBmp(twoColours, BmpForm::Rgb24), 8192, 8192));
  seeds.Add("refused_short.png", image_test::WithDeclaredSize(image_test::EncodePng(picture, false), 8192, 8192));
  seeds.Add("refused_short.jpg", image_test::WithDeclaredSize(image_test::EncodeJpeg(picture, 80, false), 8192, 8192));
  seeds.Add("refused_short.tif", image_test::WithDeclaredSize(image_test::EncodeTiff(picture, false), 8192, 8192));
  for (const image_test::JunkRgbTiff& junk : image_test::JUNK_RGB_TIFFS) {
    seeds.Add(std::string("refused_junk_") + junk.name + ".tif",
              image_test::EncodeJunkRgbTiff(junk.compression, junk.planes, junk.junkBytes));
  }
  // Data that stops short at once: the first rows or codes refuse it.
  seeds.Add("refused_junk_one_row_strips.tif",
            image_test::EncodeJunkTiff({"", COMPRESSION_ZSTD, 8, 0, 64, 64, 1, 30, 0}));
  seeds.Add("refused_junk_extra_samples.tif",
            image_test::EncodeJunkTiff({"", COMPRESSION_ZSTD, 16, 12, 16, 16, 16, 62000, 0}));
  seeds.Add("refused_junk_jbig.tif", image_test::EncodeJunkJbigTiff(64, 40));
  seeds.Add("refused_junk_wide_row.tif",
            image_test::EncodeJunkTiff({"", COMPRESSION_ZSTD, 16, 1021, 32768, 1, 1, 3000, 0}));
  // A row of 256 MiB, longer than any picture's: refused before a row is made.
  seeds.Add("refused_row_of_256_mib.tif",
            image_test::EncodeJunkTiff({"", COMPRESSION_ZSTD, 16, 4093, 32768, 1, 1, 8300, 0}));
  // Data that stops short after the first rows: the picture, or a strip or
  // tile, is made and refused part filled.
  seeds.Add("refused_one_whole_strip.tif", image_test::EncodeTiffOfOneWholeStrip(COMPRESSION_ZSTD, 64, 16, 30));
  seeds.Add("refused_cut_grey_tile.tif", image_test::EncodeCutGreyTileTiff(COMPRESSION_ZSTD, 16, 1024, 600));
  // A codec that gives fewer bytes than the strip holds, handed back whole.
  seeds.Add("refused_jbig_strip_as_grey.tif", image_test::EncodeGreyTiffOfJbigStrip(200, 150));
  seeds.Add("refused_jpeg_of_fewer_rows.tif", image_test::EncodeJpegTiffOfRows(true, 200, 150, 40));
  // A large picture from a small file: every strip is probed before it is made.
  seeds.Add("refused_cut_fax.tif", image_test::EncodeCutFaxTiff(8192, 7000));
  seeds.Add("refused_no_scan_data_arithmetic.jpg", image_test::EncodeJpegOfNoScanData(true, 0, 64));
  seeds.Add("refused_junk_scan_data.jpg", image_test::EncodeJpegOfNoScanData(false, 600, 64));
  seeds.Add("refused_junk_bilevel.png", image_test::EncodeJunkBilevelPng(64, 40));
  seeds.Add("refused_one_row_stream.png", image_test::EncodeBilevelPngOfRows(8192, 1));
  // Streams cut after most of their rows, or of their interlaced passes.
  seeds.Add("refused_cut_rows.png", image_test::EncodeCutBilevelPng(2048, false, 1800 * (1 + 2048 / 8)));
  seeds.Add("refused_cut_passes.png", image_test::EncodeCutBilevelPng(2048, true, 260000));
  seeds.Add("refused_one_scan_byte_comments.jpg", image_test::EncodeJpegOfOneScanByte(3000, 2048));
  image_test::PngSamples deep{3, 3, 16, 6, true, {}};
  for (uint16_t i = 0; i < 36; ++i) deep.samples.push_back(static_cast<uint16_t>(i * 1800));
  seeds.Add("interlaced16.png", image_test::EncodePngSamples(deep));
  for (bool progressive : {true, false}) {
    const std::string form = progressive ? "progressive" : "two_scans";
    seeds.Add(form + "_arithmetic.jpg", image_test::EncodeMultiScanJpeg(progressive, true, true, 16));
    seeds.Add("refused_" + form + "_empty_scans.jpg", image_test::EncodeMultiScanJpeg(progressive, false, false, 8192));
    // libjpeg only warns about a sequential scan's progression: the file
    // would be shown, at 8192 x 8192.
    const std::vector<uint8_t> whole = image_test::EncodeMultiScanJpeg(progressive, true, true, 8192);
    seeds.Add(form + "_refused_scan.jpg",
              progressive ? image_test::WithBadProgression(whole, 1) : image_test::WithUnknownScanComponent(whole, 1));
  }
  seeds.AddSourceFile("refused_blank_strips.tif", image_test::BLANK_STRIPS_TIFF);
  for (const char* path : image_test::DAMAGED_CODEC_TIFFS) {
    seeds.AddSourceFile("refused_" + std::filesystem::path(path).filename().string(), path);
  }
  seeds.AddSourceFile("real8192_fax4.tif", image_test::BLANK_PAGE_FAX4_TIFF);
}
