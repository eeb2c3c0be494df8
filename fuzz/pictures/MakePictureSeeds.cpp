// Writes the seed pictures of the PNG, XYZ and BMP fuzz targets into FOLDER/png/seeds, FOLDER/xyz/seeds
// and FOLDER/bmp/seeds.
#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaXyz.h"
#include "support/pictures/PictureBuilder.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace lumina;
    using namespace lumina::test;
    // Without exactly one folder argument, prints the usage and exits with 2.
    if (argc != 2) {
        std::cerr << "usage: make_picture_seeds FOLDER\n";
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    // All three are pattern pictures. few is built with a third argument of 16, which WriteBmp
    // also receives for few.bmp.
    const TBitmap small = PatternBitmap(13, 7), tiny = PatternBitmap(1, 1), few = PatternBitmap(9, 5, 16);
    TBitmap rgb;
    // A 6 by 4 picture at 24 bits per pixel.
    rgb.SetSize(6, 4, 24);
    // Every byte of each row gets i * 31 + y * 7, cut to 8 bits. For y = 1 and i = 9 that is 286,
    // stored as 30.
    for (int y = 0; y < 4; ++y)
        for (size_t i = 0; i < rgb.RowBytes(); ++i) rgb.ScanLine(y)[i] = static_cast<uint8_t>(i * 31 + y * 7);

    const std::string png = root + "png/seeds/";
    WriteBytes(png + "plain.png", EncodePng(small));
    WriteBytes(png + "tiny.png", EncodePng(tiny));
    // Each PNG seed after the first two passes its own TPngOptions, so the reader sees the output
    // of several encoder settings.
    WriteBytes(png + "rgb.png", EncodePng(rgb, TPngOptions{{1, 2, 3, 4}, 0, false}));
    WriteBytes(png + "filters.png", EncodePng(small, TPngOptions{{0, 1, 2, 3, 4}, 0, true}));
    WriteBytes(png + "split.png", EncodePng(small, TPngOptions{{4}, 5, false}));

    const std::string xyz = root + "xyz/seeds/";
    WriteBytes(xyz + "small.xyz", WriteXyz(small));
    WriteBytes(xyz + "tiny.xyz", WriteXyz(tiny));
    WriteBytes(xyz + "few.xyz", WriteXyz(few));

    const std::string bmp = root + "bmp/seeds/";
    WriteBytes(bmp + "plain.bmp", WriteBmp(small));
    // These are the same pixels as plain.bmp, so any difference in reading the two can come only
    // from how they were written.
    WriteBytes(bmp + "topdown.bmp", WriteBmp(small, 256, true));
    WriteBytes(bmp + "few.bmp", WriteBmp(few, 16));
    // The RLE8 seeds come from their own encoder rather than from WriteBmp.
    WriteBytes(bmp + "rle.bmp", EncodeRle8Bmp(small));
    WriteBytes(bmp + "rle-topdown.bmp", EncodeRle8Bmp(few, true));
    return 0;
}
