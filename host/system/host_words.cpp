// The table of kzhost's own lines: each kind once, English then Japanese.
// The English words are what users and the tests see: keep them as they
// are.
#include "host/system/host_words.h"

namespace kzhost {

MessageTexts HostWordsTexts(HostWords words) {
    switch (words) {
        case HostWords::Filtered:
            return {"filtered {width}\u00D7{height} in {ms} ms into {file}",
                    "{width}\u00D7{height} を {ms} ms で処理し、{file} に書き出しました"};
        case HostWords::SkippedExisting:
            return {"skipped {file}: its result {result} is already there",
                    "{file} は処理しません: 結果 {result} がすでにあります"};
        case HostWords::SummaryOnePicture:
            return {"{filtered} of {count} picture filtered{into}", "{count} 枚のうち {filtered} 枚を処理{into}"};
        case HostWords::SummaryPictures:
            return {"{filtered} of {count} pictures filtered{into}", "{count} 枚のうち {filtered} 枚を処理{into}"};
        case HostWords::SummaryInto: return {" into {folder}", "（出力先 {folder}）"};
        case HostWords::SummaryFailed: return {", {failed} failed", "、失敗 {failed} 枚"};
        case HostWords::SummarySkipped:
            return {", {skipped} skipped (results already there)", "、処理しなかった画像 {skipped} 枚（結果がすでにあります）"};
        case HostWords::SummaryNotDone: return {", {notDone} not done", "、未処理 {notDone} 枚"};
        case HostWords::CloseWindowPrompt:
            return {"\nPress any key to close this window.", "\n何かキーを押すと、このウィンドウを閉じます。"};
        case HostWords::StartText:
            return {"kzhost filters pictures through the plug-in {plugin} beside it.\n"
                    "\n"
                    "Drop pictures (PNG, BMP, JPEG), or folders of them, onto kzhost.exe in\n"
                    "Explorer. Each result is written beside its picture: photo.jpg gives\n"
                    "photo{suffix}.png, or photo{suffix} (2).png when that name is taken, so no file\n"
                    "is ever replaced; scan.png and scan.jpg dropped together give\n"
                    "scan.png{suffix}.png and scan.jpg{suffix}.png. A folder's earlier results\n"
                    "are left out. The settings are those stored beside the plug-in.\n"
                    "\n"
                    "Or run it from a command prompt: 'kzhost --help' lists its commands, and\n"
                    "'kzhost settings' shows and changes the settings.\n",
                    "kzhost は、同じフォルダーにあるプラグイン {plugin} で画像にフィルターをかけます。\n"
                    "\n"
                    "エクスプローラーで、画像（PNG、BMP、JPEG）や画像の入ったフォルダーを\n"
                    "kzhost.exe の上にドロップしてください。結果は元の画像と同じフォルダーに\n"
                    "書き出します。photo.jpg からは photo{suffix}.png ができ、その名前がすでに\n"
                    "あれば photo{suffix} (2).png になるので、既存のファイルを上書きすることは\n"
                    "ありません。scan.png と scan.jpg を一緒にドロップすると、\n"
                    "scan.png{suffix}.png と scan.jpg{suffix}.png になります。フォルダーの中の\n"
                    "以前の結果は処理しません。設定は、プラグインと同じフォルダーに保存された\n"
                    "ものを使います。\n"
                    "\n"
                    "コマンドプロンプトからも使えます。'kzhost --help' でコマンドの一覧を、\n"
                    "'kzhost settings' で設定の表示と変更ができます。\n"};
    }
    return {"", ""};
}

const char* HostWordsOf(HostWords words) { return TextNow(HostWordsTexts(words)); }

std::string HostWordsText(HostWords words, const FaultFields& fields) {
    return FillFields(HostWordsOf(words), fields);
}

}  // namespace kzhost
