// The message catalogue in both languages: every kind of every table has an
// English and a Japanese text, both name the same fields, and the Japanese
// keeps no English word but the names that stay as they are (formats,
// chunks, options, file names). Every message that the Japanese guide
// quotes is one of the catalogue's texts, word for word.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/system/host_words.h"
#include "host/names/command_line.h"
#include "host/pictures/picture_fault.h"
#include "host/pictures/picture_types.h"
#include "host/pictures/warning_words.h"
#include "host/pipeline/run_fault.h"
#include "host/system/host_fault.h"

namespace {

using kzhost::MessageTexts;

struct Table {
    const char* name;
    int count;
    std::function<MessageTexts(int)> texts;
};

std::vector<Table> Tables() {
    return {
        {"HostFault", kzhost::kHostFaultCount,
         [](int i) { return kzhost::HostFaultTexts(static_cast<kzhost::HostFault>(i)); }},
        {"PictureFault", kzhost::kPictureFaultCount,
         [](int i) { return kzhost::PictureFaultTexts(static_cast<kzhost::PictureFault>(i)); }},
        {"PictureWarning", kzhost::kPictureWarningCount,
         [](int i) { return kzhost::PictureWarningTexts(static_cast<kzhost::PictureWarning>(i)); }},
        {"RunFault", kzhost::kRunFaultCount,
         [](int i) { return kzhost::RunFaultTexts(static_cast<kzhost::RunFault>(i)); }},
        {"HostWords", kzhost::kHostWordsCount,
         [](int i) { return kzhost::HostWordsTexts(static_cast<kzhost::HostWords>(i)); }},
        {"Usage", 1, [](int) { return kzhost::UsageTexts(); }},
    };
}

std::multiset<std::string> FieldsOf(const std::string& text) {
    std::multiset<std::string> fields;
    static const std::regex field(R"(\{[A-Za-z]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), field); it != std::sregex_iterator(); ++it) {
        fields.insert(it->str());
    }
    return fields;
}

// The names a Japanese text keeps as they are: formats, chunks and markers,
// libraries, kzhost's words on the command line and Windows' names.
const std::set<std::string> kKeptNames = {
    "PNG", "BMP", "JPEG", "IHDR", "IEND", "IDAT", "PLTE", "tRNS", "CRC", "zlib", "deflate", "KiB", "adler",
    "libdeflate", "libjpeg", "turbo", "FFDA", "FFC", "FFCC", "FFDB", "DNL", "RST", "APP", "EXIF", "TIFF", "JFIF",
    "GB", "MB", "RLE", "ICC", "kzhost", "help", "version", "OUT", "IN", "DIR", "PLUGIN", "PICTURE", "TEMPLATE", "N",
    "F", "FilterProc", "DLL", "Windows", "CON", "PRN", "AUX", "NUL", "COM", "LPT", "NAME", "KZ", "EDGE", "x", "ja",
    "en", "on", "off", "png", "bmp", "jpg", "jpeg", "run", "title", "options", "settings", "dll", "kz",
    "dat", "exe", "Ctrl", "Break", "C", "Explorer", "chcp", "UTF", "RGB", "ms", "Enter", "photo", "contour", "scan",
    "big", "a", "b", "txt", "ext", "name", "field", "stem", "OK", "RUN", "exit", "abort", "Exif", "IFD", "GPS"};

// The English words left in `japanese` once its fields, options and file
// names are taken out.
std::vector<std::string> EnglishLeftIn(const std::string& japanese) {
    static const std::regex taken(R"(\{[A-Za-z]+\}|--[A-Za-z-]+|[A-Za-z0-9_*-]+\.[A-Za-z*]+)");
    const std::string rest = std::regex_replace(japanese, taken, " ");
    static const std::regex word("[A-Za-z]+");
    std::vector<std::string> left;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), word); it != std::sregex_iterator(); ++it) {
        if (kKeptNames.count(it->str()) == 0) left.push_back(it->str());
    }
    return left;
}

bool HoldsNonAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return true;
    }
    return false;
}

TEST(MessageCatalogue, EveryKindHasBothTextsWithTheSameFields) {
    for (const Table& table : Tables()) {
        for (int i = 0; i < table.count; ++i) {
            const MessageTexts texts = table.texts(i);
            SCOPED_TRACE(std::string(table.name) + " " + std::to_string(i) + ": " +
                         (texts.english != nullptr ? texts.english : "(none)"));
            ASSERT_NE(texts.english, nullptr);
            ASSERT_NE(texts.japanese, nullptr);
            EXPECT_STRNE(texts.english, "");
            EXPECT_STRNE(texts.japanese, "");
            EXPECT_EQ(FieldsOf(texts.english), FieldsOf(texts.japanese)) << texts.japanese;
            // A text of fields alone ("{run}") is the same in both.
            const std::string bare = std::regex_replace(texts.english, std::regex(R"(\{[A-Za-z]+\}|\s)"), "");
            if (!bare.empty()) EXPECT_TRUE(HoldsNonAscii(texts.japanese)) << texts.japanese;
            EXPECT_EQ(EnglishLeftIn(texts.japanese), std::vector<std::string>()) << texts.japanese;
        }
    }
}

TEST(MessageCatalogue, TheCheckFindsEnglishLeftInJapanese) {
    EXPECT_EQ(EnglishLeftIn("{file} を読み込めません: the file is empty"),
              (std::vector<std::string>{"the", "file", "is", "empty"}));
    EXPECT_EQ(EnglishLeftIn("--out-dir と PNG、photo-contour.png は {file} のまま"), std::vector<std::string>());
}

TEST(MessageCatalogue, TheWordsFollowTheLanguage) {
    EXPECT_STREQ(kzhost::HostFaultWords(kzhost::HostFault::NoCommand, kzhost::Language::English),
                 "no command given");
    EXPECT_STREQ(kzhost::HostFaultWords(kzhost::HostFault::NoCommand, kzhost::Language::Japanese),
                 "コマンドが指定されていません");
    kzhost::SetMessageLanguage(kzhost::Language::Japanese);
    const std::string japanese = kzhost::PictureFaultText(kzhost::PictureFault::FileEmpty, {});
    const std::string size = kzhost::DescribePictureSize(2000, 1000);
    kzhost::SetMessageLanguage(kzhost::Language::English);
    EXPECT_EQ(japanese, "ファイルが空です");
    EXPECT_EQ(size, "2000 × 1000 画素（2 メガピクセル）");
    EXPECT_EQ(kzhost::PictureFaultText(kzhost::PictureFault::FileEmpty, {}), "the file is empty");
    EXPECT_EQ(kzhost::DescribePictureSize(2000, 1000), "2000 × 1000 pixels (2 megapixels)");
}

// The guard's report is filled in without memory: the same text as
// FillFields, cut short at its room, an unknown field left showing.
TEST(MessageCatalogue, FillingIntoFixedRoomGivesFillFieldsText) {
    const char* const names[] = {"plugin", "fault", "errand"};
    const char* const values[] = {"KZ_EDGE.dll", "異常終了しました", "a.png を処理中"};
    const char* words = kzhost::HostWordsTexts(kzhost::HostWords::PluginFailed).japanese;
    char line[256];
    kzhost::FillFieldsInto(line, sizeof line, words, names, values, 3);
    EXPECT_STREQ(line, "プラグイン KZ_EDGE.dll が a.png を処理中に異常終了しました。何も書き出していません");
    EXPECT_EQ(line, kzhost::FillFields(words, {{"plugin", values[0]}, {"fault", values[1]}, {"errand", values[2]}}));
    char shortLine[8];
    kzhost::FillFieldsInto(shortLine, sizeof shortLine, "{plugin} {other}", names, values, 3);
    EXPECT_STREQ(shortLine, "KZ_EDGE");
    char other[32];
    kzhost::FillFieldsInto(other, sizeof other, "{plugin} {other}", names, values, 1);
    EXPECT_STREQ(other, "KZ_EDGE.dll {other}");
}

// The messages the guide quotes, between <!-- messages --> and
// <!-- /messages -->, each as `words` with its fields as {name}.
std::vector<std::string> GuideQuotes() {
    std::ifstream file(KZ_GUIDE_JA);
    std::stringstream text;
    text << file.rdbuf();
    const std::string guide = text.str();
    const std::size_t start = guide.find("<!-- messages -->");
    const std::size_t end = guide.find("<!-- /messages -->");
    std::vector<std::string> quotes;
    if (start == std::string::npos || end == std::string::npos || end < start) return quotes;
    const std::string part = guide.substr(start, end - start);
    static const std::regex quote("`([^`]+)`");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), quote); it != std::sregex_iterator(); ++it) {
        quotes.push_back((*it)[1].str());
    }
    return quotes;
}

TEST(MessageCatalogue, EveryMessageTheGuideQuotesIsInTheCatalogue) {
    std::set<std::string> japanese;
    for (const Table& table : Tables()) {
        // A line's own start ("\nPress any key ...") is no part of its words.
        for (int i = 0; i < table.count; ++i) japanese.insert(std::regex_replace(table.texts(i).japanese, std::regex("^\n+"), ""));
    }
    const std::vector<std::string> quotes = GuideQuotes();
    ASSERT_GE(quotes.size(), 5u) << "the guide's list of messages is missing";
    for (const std::string& quote : quotes) {
        // "kzhost: " starts every fault's line; the words follow it.
        const std::string words = quote.rfind("kzhost: ", 0) == 0 ? quote.substr(8) : quote;
        EXPECT_EQ(japanese.count(words), 1u) << quote;
    }
}

}  // namespace
