// The table of a picture fault's words: each kind once, its variable parts
// as named fields. The words are what users and the tests see: keep them
// as they are. Each row holds the English words, then the Japanese.
#include "host/pictures/picture_fault.h"

namespace kzhost {

// Gives a fault's two texts with their {name} marks still unfilled. A mark's name is shared with
// the code that throws the fault, so renaming one means changing it there and in both languages.
// The two texts of a row use the same names but may put them in a different order. The switch has
// no default, so a compiler that warns of unhandled enumerators can point at a fault added without
// words.
MessageTexts PictureFaultTexts(PictureFault fault) {
    switch (fault) {
        // The file as a whole
        case PictureFault::FileEmpty: return {"the file is empty",
                    "ファイルが空です"};
        // OpenFormat throws this for a file under 8 bytes that agrees with the PNG signature as
        // far as it goes: the first 5 signature bytes alone end here, while 5 bytes that fit no
        // format give FileNotAPicture. The empty file has to be caught earlier, since zero bytes
        // would agree with any signature.
        case PictureFault::FileEndsInPngSignature: return {"the file ends inside the PNG signature",
                    "ファイルが PNG のシグネチャの途中で終わっています"};
        // The format is told by content, so a text file named .png gets this too. The formats
        // named here have to keep up with those that FormatOf tries.
        case PictureFault::FileNotAPicture: return {"the file is not a PNG, BMP or JPEG picture",
                    "ファイルは PNG、BMP、JPEG のどの画像でもありません"};
        case PictureFault::FileChanged: return {"the file changed while it was read",
                    "読み込んでいる間にファイルが変わりました"};
        // The picture's size, against the limits
        case PictureFault::SizeHoldsNoPixel:
            // One side of 0 is enough to leave no pixel, so both are shown. The sign is an escape
            // in the English text and typed as it is in the Japanese; the two agree as long as the
            // compiler reads this source as UTF-8.
            return {"the picture is {width} \u00D7 {height} pixels, which holds no pixel",
                    "画像の大きさが {width} × {height} 画素で、画素が 1 つもありません"};
        // The limit comes in as a field, here and for the height, so its number is not repeated in
        // the words.
        case PictureFault::WiderThanInterface:
            return {"the picture is {width} pixels wide, above the {most} that the plug-in interface takes",
                    "画像の幅が {width} 画素あり、プラグインの仕組みで渡せる {most} を超えています"};
        case PictureFault::HigherThanInterface:
            return {"the picture is {height} pixels high, above the {most} that the plug-in interface takes",
                    "画像の高さが {height} 画素あり、プラグインの仕組みで渡せる {most} を超えています"};
        // No unit follows {size} or {most}, so the fields must bring their own. The option's name
        // is part of both texts and has to change with it.
        case PictureFault::AboveMaxPixels: return {"the picture is {size}, above the limit of {most} (--max-pixels)",
                    "画像が {size} で、上限の {most} を超えています（--max-pixels）"};
        // A PNG file's chunks
        case PictureFault::PngChunkBadCrc: return {"the PNG chunk {chunk} has a bad checksum (CRC)",
                    "PNG のチャンク {chunk} のチェックサム（CRC）が正しくありません"};
        // A PNG file closes with IEND, so this can also be a file whose pixels are all there and
        // only whose tail was cut.
        case PictureFault::PngEndsBeforeIend: return {"the PNG file ends before its last chunk (IEND)",
                    "PNG ファイルが最後のチャンク（IEND）の前で終わっています"};
        case PictureFault::PngEndsInChunkHeader: return {"the PNG file ends inside a chunk header",
                    "PNG ファイルがチャンクのヘッダーの途中で終わっています"};
        // A chunk name is four ASCII letters. Other bytes there mean that the walk from chunk to
        // chunk has lost its place, as after a wrong length, so there is no name fit to show.
        case PictureFault::PngChunkNameInvalid: return {"the PNG chunk list is damaged (a chunk has no valid name)",
                    "PNG のチャンクの並びが壊れています（正しい名前のないチャンクがあります）"};
        // PNG limits the 32-bit length to 2^31 - 1, so FF FF FF FF is out of range however long
        // the file is.
        case PictureFault::PngChunkLengthOutOfRange:
            return {"the PNG chunk {chunk} is damaged (its length is out of range)",
                    "PNG のチャンク {chunk} が壊れています（長さが範囲外です）"};
        case PictureFault::PngEndsInChunk: return {"the PNG file ends inside the chunk {chunk}",
                    "PNG ファイルがチャンク {chunk} の途中で終わっています"};
        // IHDR holds the size, bit depth and colour type by which the later chunks are read, so
        // nothing can be made of a file that opens with another one.
        case PictureFault::PngHeaderNotFirst: return {"the PNG file does not start with its header chunk (IHDR)",
                    "PNG ファイルがヘッダーのチャンク（IHDR）で始まっていません"};
        // The length is fixed at 13 bytes: two sides of 4 bytes and five single ones.
        case PictureFault::PngHeaderWrongLength: return {"the PNG header chunk (IHDR) has the wrong length",
                    "PNG のヘッダーのチャンク（IHDR）の長さが正しくありません"};
        case PictureFault::PngHeaderImpossibleSize:
            return {"the PNG header gives an impossible size ({width} \u00D7 {height})",
                    "PNG のヘッダーの大きさ（{width} × {height}）はありえない値です"};
        // PNG has the colour types 0, 2, 3, 4 and 6, built from 1 for a palette, 2 for colour and
        // 4 for alpha; 5, for example, is none of them.
        case PictureFault::PngUnknownColourType: return {"the PNG header gives an unknown colour type ({colourType})",
                    "PNG のヘッダーのカラータイプ（{colourType}）が不明です"};
        // A depth is right or wrong only together with the colour type: 4 bits suit greyscale and
        // palette pictures, while RGB takes 8 or 16.
        case PictureFault::PngBitDepthNotAllowed:
            return {"the PNG header gives a bit depth ({depth}) that its colour type does not allow",
                    "PNG のヘッダーのビット深度（{depth}）は、そのカラータイプでは使えません"};
        case PictureFault::PngUnknownCompression: return {"the PNG header gives an unknown compression method",
                    "PNG のヘッダーの圧縮方式が不明です"};
        case PictureFault::PngUnknownFilterMethod: return {"the PNG header gives an unknown filter method",
                    "PNG のヘッダーのフィルター方式が不明です"};
        // Two values are defined here, 0 for none and 1 for Adam7, while the compression and
        // filter methods have 0 alone.
        case PictureFault::PngUnknownInterlace: return {"the PNG header gives an unknown interlace method",
                    "PNG のヘッダーのインターレース方式が不明です"};
        case PictureFault::PngEndHoldsData: return {"the PNG end chunk (IEND) is damaged (it holds data)",
                    "PNG の終わりのチャンク（IEND）が壊れています（データが入っています）"};
        // The IDAT chunks are one zlib stream cut into pieces and must follow each other directly;
        // IDAT, tEXt, IDAT is already an error.
        case PictureFault::PngDataSplit: return {"the PNG picture data (IDAT) is split by other chunks",
                    "PNG の画像データ（IDAT）の間にほかのチャンクが入っています"};
        case PictureFault::PngSecondHeader: return {"the PNG file has a second header chunk (IHDR)",
                    "PNG ファイルに 2 つ目のヘッダーのチャンク（IHDR）があります"};
        // The palette belongs between IHDR and the first IDAT, as indexed pixels have no colour
        // without it.
        case PictureFault::PngPaletteOutOfPlace: return {"the PNG palette (PLTE) is out of place",
                    "PNG のパレット（PLTE）の位置が正しくありません"};
        // An RGB picture may carry a palette as a mere suggestion, so the words are for greyscale
        // alone.
        case PictureFault::PngGreyWithPalette: return {"the greyscale PNG has a palette (PLTE)",
                    "グレースケールの PNG にパレット（PLTE）があります"};
        // Each colour takes 3 bytes, for at most 256 colours: 768 bytes is the longest palette,
        // and 100 bytes is no multiple of 3.
        case PictureFault::PngPaletteWrongLength: return {"the PNG palette (PLTE) has a wrong length",
                    "PNG のパレット（PLTE）の長さが正しくありません"};
        case PictureFault::PngTransparencyOutOfPlace: return {"the PNG transparency chunk (tRNS) is out of place",
                    "PNG の透明度のチャンク（tRNS）の位置が正しくありません"};
        // In a palette picture tRNS gives alpha values to palette entries, so it cannot be judged
        // before their number is known.
        case PictureFault::PngTransparencyBeforePalette:
            return {"the PNG transparency chunk (tRNS) is out of place (before the palette, PLTE)",
                    "PNG の透明度のチャンク（tRNS）の位置が正しくありません（パレット PLTE より前にあります）"};
        // The right length depends on the colour type: 2 bytes for greyscale, 6 for RGB, and at
        // most one per palette colour, so 5 bytes are too many for 4 colours.
        case PictureFault::PngTransparencyWrongLength: return {"the PNG transparency chunk (tRNS) has a wrong length",
                    "PNG の透明度のチャンク（tRNS）の長さが正しくありません"};
        // A capital first letter marks a chunk as needed, while an unknown one with a small letter
        // can be skipped. The two English literals join with nothing between them, so the space
        // before the closing quote must stay.
        case PictureFault::PngUnknownCriticalChunk:
            return {"the PNG file has a chunk {chunk} that is needed to read the picture and that kzhost does not "
                   "know",
                    "PNG ファイルに、画像を読むのに必要で kzhost の知らないチャンク {chunk} があります"};
        case PictureFault::PngNoPictureData: return {"the PNG file holds no picture data (IDAT)",
                    "PNG ファイルに画像データ（IDAT）がありません"};
        // Only colour type 3 cannot do without a palette.
        case PictureFault::PngPaletteMissing: return {"the PNG palette (PLTE) is missing",
                    "PNG のパレット（PLTE）がありません"};
        // A PNG file's picture data and its zlib stream
        case PictureFault::PngColourNotInPalette:
            // With a palette of 10 colours, the indexes 10 to 15 of a 4-bit picture stand for
            // nothing.
            return {"the PNG picture uses a colour that its palette (PLTE) does not hold",
                    "PNG の画像が、パレット（PLTE）にない色を使っています"};
        // Each row starts with a filter byte from 0 to 4; the field shows the one found instead.
        case PictureFault::PngUnknownRowFilter: return {"the PNG picture data is damaged (unknown row filter {filter})",
                    "PNG の画像データが壊れています（不明な行フィルター {filter}）"};
        case PictureFault::PngDataFarTooShort: return {"the PNG picture data is far too short for its size ({size})",
                    "PNG の画像データが、画像の大きさ（{size}）に比べて短すぎます"};
        // The words set this apart from InflateTooShort: here the compressed bytes run out, there
        // the inflated ones fall short of the size.
        case PictureFault::InflateCut: return {"the compressed PNG data ends before the picture is complete",
                    "PNG の圧縮データが、画像の終わりの前で終わっています"};
        // The two header bytes, read as one big-endian number, must divide by 31: 78 9C is 30876,
        // or 31 times 996, while 78 9D leaves 1.
        case PictureFault::InflateHeaderCheck:
            return {"the compressed PNG data is damaged (its zlib header fails its check)",
                    "PNG の圧縮データが壊れています（zlib のヘッダーの検査が合いません）"};
        // The low four bits of the first header byte name the method, and 8 is deflate.
        case PictureFault::InflateNotDeflate:
            return {"the compressed PNG data is damaged (its zlib header names a method other than deflate)",
                    "PNG の圧縮データが壊れています（zlib のヘッダーが deflate 以外の方式を指定しています）"};
        // The high four bits of that byte plus 8 give the window as a power of two: 7 makes 2^15,
        // the 32 KiB allowed, and 8 would already make 64 KiB.
        case PictureFault::InflateWindowTooLarge:
            return {"the compressed PNG data is damaged (its zlib header asks for a window above 32 KiB)",
                    "PNG の圧縮データが壊れています（zlib のヘッダーが 32 KiB を超える窓を求めています）"};
        case PictureFault::InflatePresetDictionary:
            return {"the compressed PNG data is damaged (it asks for a preset dictionary, which PNG does not allow)",
                    "PNG の圧縮データが壊れています（PNG では使えない、あらかじめ決めた辞書を求めています）"};
        case PictureFault::InflateDamaged: return {"the compressed PNG data is damaged",
                    "PNG の圧縮データが壊れています"};
        // A block's type has two bits, and the value 3 is not defined.
        case PictureFault::InflateBrokenBlock: return {"the compressed PNG data is damaged (a broken block header)",
                    "PNG の圧縮データが壊れています（ブロックのヘッダーが壊れています）"};
        case PictureFault::InflateNoSuchCode:
            return {"the compressed PNG data is damaged (a code that stands for nothing)",
                    "PNG の圧縮データが壊れています（何も表さない符号があります）"};
        // A match copies bytes already inflated, so a distance of 10 after only 4 bytes points at
        // nothing.
        case PictureFault::InflateMatchBeforeStart:
            return {"the compressed PNG data is damaged (a match that reaches back before the data's start)",
                    "PNG の圧縮データが壊れています（データの先頭より前を指す一致があります）"};
        case PictureFault::InflateTooShort: return {"the PNG picture data is shorter than its size (IDAT too short)",
                    "PNG の画像データが、画像の大きさより短くなっています（IDAT が短すぎます）"};
        case PictureFault::InflateTooLong: return {"the PNG picture data is longer than its size (IDAT too long)",
                    "PNG の画像データが、画像の大きさより長くなっています（IDAT が長すぎます）"};
        case PictureFault::InflateNoChecksum: return {"the compressed PNG data is damaged (no checksum)",
                    "PNG の圧縮データが壊れています（チェックサムがありません）"};
        // The checksum covers the inflated bytes, so it can only be judged once they are all
        // there.
        case PictureFault::InflateBadChecksum:
            return {"the compressed PNG data is damaged (its adler32 checksum is wrong)",
                    "PNG の圧縮データが壊れています（adler32 のチェックサムが正しくありません）"};
        case PictureFault::InflateTrailingData:
            return {"the PNG file has data after the end of its compressed picture data",
                    "PNG ファイルの圧縮された画像データの後ろに、さらにデータがあります"};
        case PictureFault::InflateNoMemory: return {"not enough memory to inflate the PNG data",
                    "PNG のデータを展開するメモリが足りません"};
        // A PNG result and the result stream
        case PictureFault::PngWrittenRowFilter: return {"the PNG written has a row of filter type {filter}",
                    "書き出した PNG に、フィルターの種類が {filter} の行があります"};
        // This is about a file that kzhost wrote and not about the input, which the words must
        // keep clear; BmpWrittenUnreadable is its twin.
        case PictureFault::PngWrittenUnreadable: return {"the PNG written cannot be read back",
                    "書き出した PNG を読み返せません"};
        case PictureFault::PngCompressFailedLibdeflate: return {"libdeflate failed to compress the PNG data",
                    "libdeflate が PNG のデータを圧縮できませんでした"};
        case PictureFault::PngCompressFailedZlib: return {"zlib failed to compress the PNG data",
                    "zlib が PNG のデータを圧縮できませんでした"};
        case PictureFault::PngSideTooLarge:
            return {"a PNG file holds at most {most} pixels a side; the result is {size}",
                    "PNG ファイルの一辺は {most} 画素までです。結果は {size} です"};
        case PictureFault::ResultNotReadBack: return {"this result cannot be read back from its file",
                    "この結果は、そのファイルから読み返せません"};
        case PictureFault::GreyRowsDoNotUnpack: return {"the grey rows kept do not unpack",
                    "残しておいたグレーの行を展開できません"};
        // A BMP file
        case PictureFault::BmpEndsInHeader: return {"the file ends inside the BMP header",
                    "ファイルが BMP のヘッダーの途中で終わっています"};
        // A BMP header tells its kind by its own length, 40 bytes for the common one and 124 for
        // the longest, so the length is what the message shows.
        case PictureFault::BmpHeaderKind: return {"the BMP header is of a kind kzhost does not read ({bytes} bytes)",
                    "BMP のヘッダーが kzhost の読めない種類です（{bytes} バイト）"};
        // A BMP height is signed, and a negative one means rows from the top down, so -600 alone
        // is not impossible, while 0 is.
        case PictureFault::BmpImpossibleSize:
            return {"the BMP header gives an impossible size ({width} \u00D7 {height})",
                    "BMP のヘッダーの大きさ（{width} × {height}）はありえない値です"};
        case PictureFault::BmpPlanesNotOne: return {"the BMP header is damaged (planes is not 1)",
                    "BMP のヘッダーが壊れています（プレーン数が 1 ではありません）"};
        case PictureFault::BmpUnknownCompression:
            return {"the BMP file uses a compression kzhost does not read ({compression})",
                    "BMP ファイルが kzhost の読めない圧縮（{compression}）を使っています"};
        case PictureFault::BmpUnknownBitsPerPixel:
            return {"the BMP file has {bits} bits per pixel, which kzhost does not read",
                    "BMP ファイルの 1 画素のビット数が {bits} で、kzhost は読めません"};
        // Run-length compression is tied to the depth, RLE8 to 8 bits and RLE4 to 4. Both values
        // are shown, as either may be the wrong one.
        case PictureFault::BmpRunLengthBits:
            return {"the BMP header is damaged ({compression} compression with {bits} bits per pixel)",
                    "BMP のヘッダーが壊れています（{compression} 圧縮で 1 画素 {bits} ビット）"};
        case PictureFault::BmpRunLengthTopDown:
            return {"the BMP header is damaged (a run-length compressed picture cannot be top-down)",
                    "BMP のヘッダーが壊れています（ランレングス圧縮の画像は上から下の順にはできません）"};
        // Masks cut a pixel into colours only at 16 and 32 bits.
        case PictureFault::BmpMasksForBits: return {"the BMP file gives colour masks for {bits}-bit pixels",
                    "BMP ファイルが {bits} ビットの画素に色のマスクを指定しています"};
        case PictureFault::BmpEndsInMasks: return {"the file ends inside the BMP colour masks",
                    "ファイルが BMP の色のマスクの途中で終わっています"};
        // F800 is one run of five bits, which a single shift brings down to a value; F0F0 is two
        // runs, and no shift does that.
        case PictureFault::BmpMaskNotOneRun: return {"the BMP header's {mask} mask is not one run of bits",
                    "BMP のヘッダーの {mask} のマスクが、連続したビットになっていません"};
        case PictureFault::BmpMasksEmpty: return {"the BMP header's colour masks are empty",
                    "BMP のヘッダーの色のマスクが空です"};
        // A 16-bit pixel has the bits 0 to 15, so a mask of 1F0000 would pick nothing from it.
        case PictureFault::BmpMaskOutside16Bits: return {"the BMP header's {mask} mask lies outside the 16-bit pixel",
                    "BMP のヘッダーの {mask} のマスクが、16 ビットの画素の外にあります"};
        // Pixels of 4 bits can name 16 colours, so a palette of 17 is too large for them.
        case PictureFault::BmpPaletteTooLarge: return {"the BMP palette has more colours than its pixels can name",
                    "BMP のパレットの色の数が、画素で指定できる数より多くなっています"};
        case PictureFault::BmpEndsInPalette: return {"the file ends inside the BMP palette",
                    "ファイルが BMP のパレットの途中で終わっています"};
        // The offset counts from the start of the file. The 14-byte file header and a 40-byte
        // header after it end at 54, so an offset of 30 falls inside them.
        case PictureFault::BmpPixelsInHeader: return {"the BMP header puts the pixels inside the header",
                    "BMP のヘッダーが、画素の位置をヘッダーの中にしています"};
        case PictureFault::BmpColourNotInPalette: return {"the BMP picture uses a colour that its palette does not hold",
                    "BMP の画像が、パレットにない色を使っています"};
        // The Japanese text gives the total before the rows read, which works because the fields
        // go by name and not by place.
        case PictureFault::BmpEndsAfterRows: return {"the BMP file ends after {rows} of its {height} rows",
                    "BMP ファイルが、{height} 行のうち {rows} 行で終わっています"};
        // Run-length data closes with a marker of its own, 00 01, so its absence shows even when
        // the rows seem complete.
        case PictureFault::BmpRunLengthEnds:
            return {"the BMP file ends inside its run-length data (no end-of-picture marker)",
                    "BMP ファイルがランレングスのデータの途中で終わっています（画像の終わりの印がありません）"};
        // In a row 10 pixels wide, a run of 5 that starts at pixel 8 would end at 13.
        case PictureFault::BmpRunPastRow:
            return {"the BMP run-length data is damaged (a run goes past the end of its row)",
                    "BMP のランレングスのデータが壊れています（ランが行の終わりを越えています）"};
        case PictureFault::BmpRunPastPicture: return {"the BMP run-length data is damaged (it goes past the last row)",
                    "BMP のランレングスのデータが壊れています（最後の行を越えています）"};
        // A BMP result
        case PictureFault::BmpTooLarge:
            // The number is the largest that the 32-bit size field of a BMP file holds, and it is
            // written out in both texts. A result of 40000 by 40000 pixels at 3 bytes each needs
            // 4.8 billion bytes and does not fit.
            return {"the result, {size}, takes {bytes} bytes as BMP, above the 4294967295 that a BMP file holds; "
                   "write PNG instead",
                    "結果の {size} は BMP では {bytes} バイトになり、BMP ファイルに入る 4294967295 バイトを超えます。PNG で書き出してください"};
        case PictureFault::BmpWrittenUnreadable: return {"the BMP written cannot be read back",
                    "書き出した BMP を読み返せません"};
        // A JPEG file (libjpeg's faults in kzhost's words)
        case PictureFault::JpegAboveDecoderPixels:
            // The limit stands in the words themselves and not in a field, so when the decoder's
            // limit changes, both texts must be changed by hand.
            return {"the picture is {size}, above the 715.8 megapixels that kzhost's JPEG decoder takes",
                    "画像が {size} で、kzhost の JPEG デコーダーが扱える 715.8 メガピクセルを超えています"};
        case PictureFault::JpegDataFarTooShort: return {"the JPEG picture data is far too short for its size ({size})",
                    "JPEG の画像データが、画像の大きさ（{size}）に比べて短すぎます"};
        case PictureFault::JpegTooManyScans:
            return {"the JPEG file has more than {most} scans, more than any encoder makes (a damaged or hostile "
                   "file)",
                    "JPEG ファイルのスキャンが {most} を超えています。どのエンコーダーもこれほど作りません（壊れたファイルか、悪意のあるファイルです）"};
        case PictureFault::JpegScanPixelsTooMany:
            // The work is scans times pixels: 500 scans of 20 megapixels make 10000 megapixels.
            // Each scan of a progressive file goes over the picture again, so a small file can ask
            // for a very long decode even with a scan count that is not striking by itself.
            return {"the JPEG file's {scans} scans of its {pixels} make {work} to decode, above the {most} (scans "
                   "\u00D7 pixels) that kzhost decodes: no encoder makes so many scans of so large a picture (a "
                   "damaged or hostile file)",
                    "JPEG ファイルの {scans} 個のスキャンと {pixels} で、デコードの量が {work} になり、kzhost がデコードする {most}（スキャン数 × 画素数）を超えます。これほど大きな画像にこれほど多くのスキャンを作るエンコーダーはありません（壊れたファイルか、悪意のあるファイルです）"};
        case PictureFault::JpegComponentUncoded:
            // Components may come in scans of their own, so a file can be well formed and still
            // lack one colour. The Japanese text names the total first.
            return {"the JPEG picture data is damaged (no scan codes its colour component {component} of "
                   "{components})",
                    "JPEG の画像データが壊れています（{components} 個の色成分のうち {component} 番目を符号化したスキャンがありません）"};
        case PictureFault::JpegEndsInSegment: return {"the JPEG data ends inside the segment {marker}",
                    "JPEG のデータがセグメント {marker} の途中で終わっています"};
        case PictureFault::JpegEndsEarly: return {"the JPEG data ends before the picture is complete",
                    "JPEG のデータが、画像の終わりの前で終わっています"};
        case PictureFault::JpegScanEndsEarly:
            return {"the JPEG picture data is damaged (a scan ends before its last block)",
                    "JPEG の画像データが壊れています（スキャンが最後のブロックの前で終わっています）"};
        case PictureFault::JpegBadHuffmanCode: return {"the JPEG picture data is damaged (a bad Huffman code)",
                    "JPEG の画像データが壊れています（ハフマン符号が正しくありません）"};
        case PictureFault::JpegBadArithmeticCode: return {"the JPEG picture data is damaged (a bad arithmetic code)",
                    "JPEG の画像データが壊れています（算術符号が正しくありません）"};
        case PictureFault::JpegStrayBytes:
            return {"the JPEG data is damaged ({bytes} stray bytes before the marker {marker})",
                    "JPEG のデータが壊れています（マーカー {marker} の前に余分なバイトが {bytes} 個あります）"};
        case PictureFault::JpegMarkerWhereRestart:
            // The restart markers count from RST0 to RST7 and begin again, so {restart} is a
            // single digit.
            return {"the JPEG picture data is damaged (the marker {marker} where RST{restart} belongs)",
                    "JPEG の画像データが壊れています（RST{restart} があるべきところにマーカー {marker} があります）"};
        case PictureFault::JpegProgressionOutOfOrder:
            // A refining scan adds bits to coefficients that an earlier scan began, so it makes no
            // sense before that one.
            return {"the JPEG picture data is damaged (its progressive scans are out of order)",
                    "JPEG の画像データが壊れています（プログレッシブのスキャンの順番が正しくありません）"};
        case PictureFault::JpegComponentCount:
            return {"the JPEG file has {components} colour components, which kzhost does not read",
                    "JPEG ファイルの色成分が {components} 個あり、kzhost は読めません"};
        case PictureFault::JpegScanHeaderDamaged: return {"the JPEG scan header (FFDA) is damaged",
                    "JPEG のスキャンのヘッダー（FFDA）が壊れています"};
        case PictureFault::JpegLossless: return {"the JPEG file is lossless-coded, which kzhost does not read",
                    "JPEG ファイルが可逆符号化されていて、kzhost は読めません"};
        case PictureFault::JpegReservedFrame:
            return {"the JPEG file has a frame of the reserved kind FFC8, which kzhost does not read",
                    "JPEG ファイルに予約された種類 FFC8 のフレームがあり、kzhost は読めません"};
        case PictureFault::JpegHierarchical:
            return {"the JPEG file is hierarchical (differential), which kzhost does not read",
                    "JPEG ファイルが階層型（差分）で、kzhost は読めません"};
        case PictureFault::JpegSampleBits: return {"the JPEG file has {bits}-bit samples; kzhost reads 8-bit JPEG only",
                    "JPEG ファイルのサンプルが {bits} ビットです。kzhost が読めるのは 8 ビットの JPEG だけです"};
        case PictureFault::JpegNoHeight:
            // JPEG allows a height of 0 in the frame header when a DNL segment gives it later, so
            // the words call the file unread and not damaged. A width of 0 has no such way out and
            // gets its own fault.
            return {"the JPEG frame header gives no height (DNL), which kzhost does not read",
                    "JPEG のフレームのヘッダーに高さがありません（DNL）。kzhost は読めません"};
        case PictureFault::JpegZeroWidth: return {"the JPEG frame header gives a width of 0",
                    "JPEG のフレームのヘッダーの幅が 0 です"};
        case PictureFault::JpegAboveLibjpegSide:
            return {"the picture is {size}, above the {most} pixels per side that libjpeg decodes",
                    "画像が {size} で、libjpeg がデコードできる一辺 {most} 画素を超えています"};
        // Each component's sampling factors run from 1 to 4 in both directions.
        case PictureFault::JpegBadSampling: return {"the JPEG frame header gives an invalid sampling",
                    "JPEG のフレームのヘッダーのサンプリングが正しくありません"};
        case PictureFault::JpegSecondFrame: return {"the JPEG file has a second frame header",
                    "JPEG ファイルに 2 つ目のフレームのヘッダーがあります"};
        case PictureFault::JpegScanBeforeFrame: return {"the JPEG file has a scan before its frame header",
                    "JPEG ファイルのフレームのヘッダーより前にスキャンがあります"};
        case PictureFault::JpegNoFrame: return {"the JPEG file has no frame header",
                    "JPEG ファイルにフレームのヘッダーがありません"};
        case PictureFault::JpegNoScan: return {"the JPEG file holds no picture data (no scan)",
                    "JPEG ファイルに画像データがありません（スキャンがありません）"};
        case PictureFault::JpegUndefinedHuffmanTable:
            // Some JPEG streams, such as the frames of many motion JPEG videos, leave their
            // Huffman tables out, so this need not mean a damaged file.
            return {"the JPEG scan uses a Huffman table that the file does not define",
                    "JPEG のスキャンが、ファイルで定義されていないハフマンテーブルを使っています"};
        case PictureFault::JpegConditioningTableDamaged:
            return {"the JPEG arithmetic-coding conditioning table (FFCC) is damaged",
                    "JPEG の算術符号化の条件テーブル（FFCC）が壊れています"};
        case PictureFault::JpegHuffmanTableDamaged: return {"the JPEG Huffman table (FFC4) is damaged",
                    "JPEG のハフマンテーブル（FFC4）が壊れています"};
        case PictureFault::JpegUndefinedQuantizationTable:
            return {"the JPEG frame uses a quantization table that the file does not define",
                    "JPEG のフレームが、ファイルで定義されていない量子化テーブルを使っています"};
        case PictureFault::JpegQuantizationTableDamaged: return {"the JPEG quantization table (FFDB) is damaged",
                    "JPEG の量子化テーブル（FFDB）が壊れています"};
        // The length follows from the number of components, 8 bytes plus 3 for each, which makes
        // 17 for three.
        case PictureFault::JpegFrameWrongLength: return {"the JPEG frame header ({marker}) has the wrong length",
                    "JPEG のフレームのヘッダー（{marker}）の長さが正しくありません"};
        case PictureFault::JpegSegmentWrongLength: return {"the JPEG segment {marker} has the wrong length",
                    "JPEG のセグメント {marker} の長さが正しくありません"};
        case PictureFault::JpegDecodeNoMemory: return {"there is not enough memory to decode the JPEG picture",
                    "JPEG の画像をデコードするメモリが足りません"};
        // {libjpeg} goes into both languages unchanged, so the library's own words stand inside
        // the Japanese sentence too.
        case PictureFault::JpegDamaged: return {"the JPEG file is damaged (libjpeg: {libjpeg})",
                    "JPEG ファイルが壊れています（libjpeg: {libjpeg}）"};
        // A JPEG result
        case PictureFault::JpegSideTooLarge:
            return {"a JPEG file holds at most {most} pixels a side; the result is {size}",
                    "JPEG ファイルの一辺は {most} 画素までです。結果は {size} です"};
        case PictureFault::JpegQualityOutOfRange:
            return {"the JPEG quality must be from {least} to {most}, not {quality}",
                    "JPEG の画質は {least}〜{most} にしてください（{quality} ではありません）"};
        // The segment's length field has 16 bits and counts its own two bytes, which leaves 65533
        // for the content.
        case PictureFault::JpegSegmentTooLarge: return {"a JPEG marker segment holds at most {most} bytes, not {bytes}",
                    "JPEG のマーカーセグメントは {most} バイトまでです（{bytes} バイトではありません）"};
        case PictureFault::JpegEncodeNoMemory: return {"there is not enough memory to encode the JPEG picture",
                    "JPEG の画像をエンコードするメモリが足りません"};
        case PictureFault::JpegEncoderFailed: return {"the JPEG encoder failed (libjpeg: {libjpeg})",
                    "JPEG のエンコードに失敗しました（libjpeg: {libjpeg}）"};
    }
    // Reached by a value that no case names; without it such a value would run off the end of the
    // function, which is undefined. It has no fields, so it reads well whatever the caller passes.
    return {"the picture file is damaged", "画像ファイルが壊れています"};
}

// For a language that the caller names. The pair of texts is a temporary, gone when this returns,
// so the pointer must lead to the literals, which last as long as the program.
const char* PictureFaultWords(PictureFault fault, Language language) { return TextIn(PictureFaultTexts(fault), language); }

const char* PictureFaultWords(PictureFault fault) { return TextNow(PictureFaultTexts(fault)); }

// The language is settled at the time of this call, and the string that comes back keeps it. The
// fields must cover the marks of the fault's row: PngEndsInChunk needs chunk, and BmpEndsAfterRows
// needs rows and height.
std::string PictureFaultText(PictureFault fault, const FaultFields& fields) {
    return FillFields(PictureFaultWords(fault), fields);
}

}  // namespace kzhost
