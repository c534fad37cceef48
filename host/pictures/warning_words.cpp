// The table of a warning's words: each kind once, its variable parts as
// named fields. The words are what users and the tests see: keep them as
// they are.
#include "host/pictures/warning_words.h"

namespace kzhost {

MessageTexts PictureWarningTexts(PictureWarning warning) {
    switch (warning) {
        case PictureWarning::Counted: return {"{count} {many}",
                    "{count} 個の{many}"};
        // Damaged pieces of a picture file
        case PictureWarning::PngChunkLeftOut: return {"the PNG chunk {chunk} {why} and is left out",
                    "PNG のチャンク {chunk} は{why}ため、省きました"};
        case PictureWarning::PngChunksLeftOut: return {"damaged {chunk} chunks are left out; the first {why}",
                    "壊れた {chunk} チャンクを省きました（最初のものは{why}）"};
        case PictureWarning::PngTransparencyLeftOut:
            return {"the PNG transparency chunk (tRNS) has a bad checksum (CRC) and is left out; the picture is read "
                   "as opaque",
                    "PNG の透明度のチャンク（tRNS）はチェックサム（CRC）が正しくないため、省きました。画像は不透明として読みます"};
        case PictureWarning::PngTransparenciesLeftOut:
            return {"damaged PNG transparency chunks (tRNS) are left out; the first has a bad checksum (CRC); the "
                   "picture is read as opaque",
                    "壊れた PNG の透明度のチャンク（tRNS）を省きました（最初のものはチェックサム（CRC）が正しくない）。画像は不透明として読みます"};
        case PictureWarning::BmpProfileLeftOut: return {"the BMP colour profile {why} and is left out",
                    "BMP の色プロファイルは{why}ため、省きました"};
        case PictureWarning::BmpProfileOutsideFile: return {"lies outside the file",
                    "ファイルの外にある"};
        case PictureWarning::BmpProfileDamaged: return {"is damaged ({fault})",
                    "壊れている（{fault}）"};
        case PictureWarning::BmpProfileShortHeader: return {"it is shorter than a profile's header",
                    "プロファイルのヘッダーより短い"};
        case PictureWarning::JpegProfileDamaged:
            return {"the JPEG colour profile (APP2) is damaged ({fault}) and is left out",
                    "JPEG の色プロファイル（APP2）は壊れている（{fault}）ため、省きました"};
        case PictureWarning::JpegExifLeftOut: return {"the JPEG EXIF block (APP1) {why} and is left out",
                    "JPEG の EXIF ブロック（APP1）は{why}ため、省きました"};
        case PictureWarning::JpegExifDamaged: return {"the JPEG EXIF block (APP1) is damaged ({fault}) and is left out",
                    "JPEG の EXIF ブロック（APP1）は壊れている（{fault}）ため、省きました"};
        // Why a damaged piece is left out
        case PictureWarning::LargerThanKept: return {"is larger than kzhost keeps ({bytes} bytes)",
                    "kzhost が残す大きさを超えている（{bytes} バイト）"};
        case PictureWarning::PngProfileNoName: return {"has no valid profile name",
                    "正しいプロファイル名がない"};
        case PictureWarning::PngProfileEndsAfterName: return {"ends after its profile name",
                    "プロファイル名の後で終わっている"};
        case PictureWarning::PngProfileUnknownCompression: return {"names an unknown compression method",
                    "不明な圧縮方式を指定している"};
        case PictureWarning::PngProfileLengthTooShort:
            return {"holds a damaged colour profile (its header gives too short a length)",
                    "壊れた色プロファイルを持っている（ヘッダーの長さが短すぎる）"};
        case PictureWarning::PngProfileTooLarge:
            return {"holds a colour profile of {bytes} bytes, above the {most} that kzhost keeps,",
                    "{bytes} バイトの色プロファイルを持っていて、kzhost が残す {most} バイトを超えている"};
        case PictureWarning::PngProfileDamaged: return {"holds a damaged colour profile ({fault})",
                    "壊れた色プロファイルを持っている（{fault}）"};
        case PictureWarning::PngProfileShorter: return {"holds a damaged colour profile (shorter than its header gives)",
                    "壊れた色プロファイルを持っている（ヘッダーの長さより短い）"};
        case PictureWarning::PngProfileLonger: return {"holds a damaged colour profile (longer than its header gives)",
                    "壊れた色プロファイルを持っている（ヘッダーの長さより長い）"};
        case PictureWarning::PngProfileDataDamaged:
            return {"holds a damaged colour profile (its compressed data is damaged)",
                    "壊れた色プロファイルを持っている（圧縮データが壊れている）"};
        case PictureWarning::PngProfileNoMemory: return {"could not be inflated (no memory)",
                    "展開できなかった（メモリが足りない）"};
        case PictureWarning::PngChunkWrongLength: return {"has a wrong length",
                    "長さが正しくない"};
        case PictureWarning::PngUnknownIntent: return {"gives an unknown rendering intent",
                    "不明なレンダリングインテントを指定している"};
        case PictureWarning::PngImpossibleGamma: return {"gives an impossible gamma",
                    "ありえないガンマ値を指定している"};
        case PictureWarning::PngImpossibleChromaticity: return {"gives an impossible chromaticity",
                    "ありえない色度を指定している"};
        case PictureWarning::PngImpossibleResolution: return {"gives an impossible resolution",
                    "ありえない解像度を指定している"};
        case PictureWarning::PngUnknownUnit: return {"gives an unknown unit",
                    "不明な単位を指定している"};
        case PictureWarning::PngNoExif: return {"holds no EXIF block (no TIFF header)",
                    "EXIF ブロックがない（TIFF ヘッダーがない）"};
        case PictureWarning::PngExifDamaged: return {"holds a damaged EXIF block ({fault})",
                    "壊れた EXIF ブロックを持っている（{fault}）"};
        case PictureWarning::PngBadChecksum: return {"has a bad checksum (CRC)",
                    "チェックサム（CRC）が正しくない"};
        case PictureWarning::JpegProfilePartMissing: return {"a part is missing",
                    "一部が欠けている"};
        case PictureWarning::JpegExifNoTiffHeader: return {"has no TIFF header",
                    "TIFF ヘッダーがない"};
        case PictureWarning::JpegExifNoMemory: return {"does not fit in memory",
                    "メモリに入らない"};
        // What a check found damaged
        case PictureWarning::ExifIfd0Outside: return {"its IFD0 lies outside it", "IFD0 がブロックの外にある"};
        case PictureWarning::ExifExifIfdOutside: return {"its Exif IFD lies outside it", "Exif IFD がブロックの外にある"};
        case PictureWarning::ExifGpsIfdOutside: return {"its GPS IFD lies outside it", "GPS IFD がブロックの外にある"};
        case PictureWarning::ExifInteropIfdOutside: return {"its interoperability IFD lies outside it", "互換性 IFD がブロックの外にある"};
        case PictureWarning::ExifIfd1Outside: return {"its thumbnail's IFD1 lies outside it", "サムネイルの IFD1 がブロックの外にある"};
        case PictureWarning::ExifIfd0ValueOutside: return {"a value of its IFD0 lies outside it", "IFD0 の値がブロックの外にある"};
        case PictureWarning::ExifExifIfdValueOutside: return {"a value of its Exif IFD lies outside it", "Exif IFD の値がブロックの外にある"};
        case PictureWarning::ExifGpsIfdValueOutside: return {"a value of its GPS IFD lies outside it", "GPS IFD の値がブロックの外にある"};
        case PictureWarning::ExifInteropIfdValueOutside: return {"a value of its interoperability IFD lies outside it", "互換性 IFD の値がブロックの外にある"};
        case PictureWarning::ExifIfd1ValueOutside: return {"a value of its thumbnail's IFD1 lies outside it", "サムネイルの IFD1 の値がブロックの外にある"};
        case PictureWarning::ExifLinksTwice: return {"it links a directory twice", "同じディレクトリを 2 度指している"};
        case PictureWarning::ExifDirectoriesOverlap: return {"its directories overlap", "ディレクトリが重なっている"};
        case PictureWarning::ExifNoTiffHeader: return {"it has no TIFF header", "TIFF ヘッダーがない"};
        case PictureWarning::ProfilePartNumberedWrongly: return {"a part is numbered wrongly", "部分の番号が正しくない"};
        case PictureWarning::ProfilePartsDisagree: return {"its parts disagree on their count", "部分ごとに全体の数が食い違っている"};
        case PictureWarning::ProfileLargerThanKept: return {"it is larger than kzhost keeps", "kzhost が残す大きさを超えている"};
        case PictureWarning::ProfilePartTwice: return {"a part comes twice", "同じ部分が 2 度ある"};
        case PictureWarning::ProfilePartEmpty: return {"a part is empty", "空の部分がある"};
        case PictureWarning::ProfileOtherLength: return {"its header gives another length", "ヘッダーの長さが合わない"};
        case PictureWarning::ProfileNoMemory: return {"there is not enough memory for it", "メモリが足りない"};
        case PictureWarning::ProfileNoSignature: return {"its header has no profile signature", "ヘッダーにプロファイルの署名がない"};
        // What a result's format cannot hold
        case PictureWarning::AlphaDropped: return {"its alpha (transparency) is dropped: {format} has none",
                    "透明度（アルファ）を省きました: {format} には透明度がありません"};
        case PictureWarning::JpegResultExifTooLarge:
            return {"its EXIF block ({bytes} bytes) is left out: a JPEG holds at most {most} bytes of it",
                    "EXIF ブロック（{bytes} バイト）を省きました: JPEG に入るのは {most} バイトまでです"};
        case PictureWarning::JpegResultProfileTooLarge:
            return {"its colour profile ({bytes} bytes) is left out: a JPEG holds at most {most} bytes of one",
                    "色プロファイル（{bytes} バイト）を省きました: JPEG に入るのは {most} バイトまでです"};
        case PictureWarning::JpegResultDensityPerMetre:
            return {"its resolution ({x} x {y} pixels per metre) is left out: a JPEG's JFIF density cannot give it",
                    "解像度（1 メートルあたり {x} x {y} 画素）を省きました: JPEG の JFIF の密度では表せません"};
        case PictureWarning::JpegResultDensityRatio:
            return {"its resolution ({x} x {y}, a ratio alone) is left out: a JPEG's JFIF density cannot give it",
                    "解像度（{x} x {y}、比だけ）を省きました: JPEG の JFIF の密度では表せません"};
        case PictureWarning::BmpResultProfilePast4GB:
            return {"its colour profile ({bytes} bytes) is left out of a colour BMP: it would take the file past 4 GB",
                    "色プロファイル（{bytes} バイト）をカラーの BMP から省きました: ファイルが 4 GB を超えてしまいます"};
    }
    return {"", ""};
}

const char* PictureWarningWords(PictureWarning warning, Language language) { return TextIn(PictureWarningTexts(warning), language); }

const char* PictureWarningWords(PictureWarning warning) { return TextNow(PictureWarningTexts(warning)); }

std::string PictureWarningText(PictureWarning warning, const FaultFields& fields) {
    return FillFields(PictureWarningWords(warning), fields);
}

}  // namespace kzhost
