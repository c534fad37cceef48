// The table of kzhost's own lines: each kind once, English then Japanese.
// The English words are what users and the tests see: keep them as they
// are.
#include "host/system/host_words.h"

namespace kzhost {

// Turns a line kind into its English and Japanese templates through a stateless switch;
// HostWordsOf picks the text for the messages' language and HostWordsText fills in its fields.
// Many kinds are pieces and not lines: a summary's tails are joined on after its head, and a
// fault, an errand and an exception's name go into the fields of a larger sentence. The commas,
// spaces and word forms at the ends of such pieces are part of the joint, so changing one means
// reading it inside its sentence, in both languages.
MessageTexts HostWordsTexts(HostWords words) {
    switch (words) {
        // The sign between width and height is a field too, so the caller chooses it: 640, x, 480
        // and 12 give "filtered 640x480 in 12 ms into ...".
        case HostWords::Filtered:
            return {"filtered {width}{times}{height} in {ms} ms into {file}",
                    "{width}{times}{height} を {ms} ms で処理し、{file} に書き出しました"};
        case HostWords::SkippedExisting:
            return {"skipped {file}: its result {result} is already there",
                    "{file} は処理しません: 結果 {result} がすでにあります"};
        // The singular goes with a {count} of 1, not with {filtered}: "0 of 1 picture filtered".
        // Japanese has no plural, so both heads share one text there. {into} is filled with
        // SummaryInto, or left empty when there is no one folder to name.
        case HostWords::SummaryOnePicture:
            return {"{filtered} of {count} picture filtered{into}", "{count} 枚のうち {filtered} 枚を処理{into}"};
        case HostWords::SummaryPictures:
            return {"{filtered} of {count} pictures filtered{into}", "{count} 枚のうち {filtered} 枚を処理{into}"};
        // Starts with a space because {into} follows "filtered" directly in the head.
        case HostWords::SummaryInto: return {" into {folder}", "（出力先 {folder}）"};
        // This and the next two tails bring their own comma, so each can be left out without a
        // trace: "5 of 8 pictures filtered into out, 1 failed, 2 skipped (results already there)".
        case HostWords::SummaryFailed: return {", {failed} failed", "、失敗 {failed} 枚"};
        case HostWords::SummarySkipped:
            return {", {skipped} skipped (results already there)", "、処理しなかった画像 {skipped} 枚（結果がすでにあります）"};
        case HostWords::SummaryNotDone: return {", {notDone} not done", "、未処理 {notDone} 枚"};
        case HostWords::Warning: return {"{file}: warning: {warning}", "{file}: 警告: {warning}"};
        case HostWords::SettingsDirection0:
            return {"direction 0 (左上→右下, upper left to lower right)", "向き 0（左上→右下）"};
        case HostWords::SettingsDirection1:
            return {"direction 1 (右下→左上, lower right to upper left)", "向き 1（右下→左上）"};
        case HostWords::SettingsGreyOn: return {"grey on", "無彩色にする: オン"};
        case HostWords::SettingsGreyOff: return {"grey off", "無彩色にする: オフ"};
        // Goes after a direction or grey text, hence the leading comma: "grey on, stored as 5"
        // shows a stored value beside the meaning it is given.
        case HostWords::SettingsStoredAs: return {", stored as {value}", "（保存されている値は {value}）"};
        case HostWords::SettingsStoredIn: return {"stored in {file}", "{file} に保存しました"};
        case HostWords::SettingsFrom: return {"from {file}", "{file} の設定です"};
        // Three reasons for showing defaults are kept apart: no folder, no file in it, and a file
        // that is there but cannot be opened. In the last case the user may well have stored
        // settings that are not being shown.
        case HostWords::SettingsDefaultsNoFolder:
            return {"the plug-in's defaults: the folder {folder} does not exist",
                    "プラグインの初期設定です: フォルダー {folder} がありません"};
        case HostWords::SettingsDefaultsNoFile:
            return {"the plug-in's defaults: there is no {file} yet", "プラグインの初期設定です: {file} はまだありません"};
        case HostWords::SettingsDefaultsUnopened:
            return {"the plug-in's defaults: {file} cannot be opened", "プラグインの初期設定です: {file} を開けません"};
        case HostWords::OptionsStored: return {"settings stored in {file}", "設定を {file} に保存しました"};
        case HostWords::OptionsCancelled:
            return {"cancelled; settings left as they were ({file})", "キャンセルしました。設定はそのままです（{file}）"};
        // {what} takes the cause as a short clause, such as ConsoleClosed: "interrupted (the
        // console was closed); ...".
        case HostWords::Interrupted:
            return {"interrupted ({what}); the picture in progress was not written",
                    "中断しました（{what}）。処理中の画像は書き出していません"};
        case HostWords::ConsoleClosed: return {"the console was closed", "コンソールが閉じられました"};
        case HostWords::SystemErrorNumber: return {"system error {code}", "システムエラー {code}"};
        case HostWords::StageReading: return {"reading", "読み込み中"};
        case HostWords::StageFiltering: return {"filtering", "処理中"};
        case HostWords::StageWriting: return {"writing", "書き出し中"};
        // Put together from two pieces: {fault} has to be a past-tense verb phrase and {errand} an
        // -ing phrase, as in "the plug-in x.dll aborted while giving its title; nothing written".
        // In Japanese the errand comes first and must read well before に, so those texts end in 中.
        case HostWords::PluginFailed:
            return {"the plug-in {plugin} {fault} while {errand}; nothing written",
                    "プラグイン {plugin} が {errand}に{fault}。何も書き出していません"};
        case HostWords::ErrandRunning: return {"running it", "実行中"};
        case HostWords::ErrandFiltering: return {"filtering {file}", "{file} を処理中"};
        case HostWords::ErrandTitle: return {"giving its title", "タイトルを返す途中"};
        case HostWords::ErrandDialog: return {"showing its settings dialog", "設定ダイアログを表示中"};
        // The fault for an exception that has a name among the Exception texts below;
        // FaultCrashedCode shows the bare code for one that has not.
        case HostWords::FaultCrashed:
            return {"crashed ({exception} at {where})", "異常終了しました（{exception}、場所 {where}）"};
        case HostWords::FaultCrashedCode:
            return {"crashed (exception {code} at {where})", "異常終了しました（例外 {code}、場所 {where}）"};
        // Stands in for {where} when the place of the crash cannot be told.
        case HostWords::FaultUnknownAddress: return {"an unknown address", "不明なアドレス"};
        case HostWords::ExceptionAccessViolation: return {"access violation", "アクセス違反"};
        case HostWords::ExceptionStackOverflow: return {"stack overflow", "スタックオーバーフロー"};
        case HostWords::ExceptionIllegalInstruction: return {"illegal instruction", "不正な命令"};
        case HostWords::ExceptionPrivilegedInstruction: return {"privileged instruction", "特権命令"};
        case HostWords::ExceptionIntegerDivideByZero: return {"integer division by zero", "整数の 0 による除算"};
        case HostWords::ExceptionIntegerOverflow: return {"integer overflow", "整数のオーバーフロー"};
        case HostWords::ExceptionMisalignedData: return {"misaligned data", "境界に合わないデータ"};
        case HostWords::ExceptionInPageError: return {"in-page error", "ページ内エラー"};
        case HostWords::ExceptionArrayBounds: return {"array bounds exceeded", "配列の範囲外"};
        case HostWords::ExceptionBreakpoint: return {"breakpoint", "ブレークポイント"};
        case HostWords::ExceptionFloatingPoint: return {"floating-point fault", "浮動小数点の例外"};
        case HostWords::ExceptionCpp: return {"C++ exception", "C++ の例外"};
        case HostWords::EndedProcess: return {"ended the process", "プロセスを終了させました"};
        case HostWords::EndedProcessExit: return {"ended the process (exit)", "プロセスを終了させました（exit）"};
        case HostWords::Aborted: return {"aborted", "中止しました（abort）"};
        case HostWords::EndedThread: return {"ended the thread that called it", "呼び出したスレッドを終了させました"};
        case HostWords::EndedThreadWithoutReturning:
            return {"ended the thread that called it without returning", "戻らずに、呼び出したスレッドを終了させました"};
        case HostWords::LetExceptionOut: return {"let a C++ exception out", "C++ の例外を外に出しました"};
        // All the signs named must be missing together: a slow plug-in that still uses processor
        // time does not count as hung, nor does one whose window answers. The literals join into
        // one line, so each break needs its space in English.
        case HostWords::Hung:
            return {"hung ({seconds} s without a row, a progress message or processor time, and its window answered "
                    "no message)",
                    "応答しなくなりました（{seconds} 秒の間、行も進み具合のメッセージもプロセッサー時間もなく、"
                    "ウィンドウもメッセージに応えませんでした）"};
        // The newline comes first, to set the prompt off from the output above, and none follows,
        // so the cursor waits at the end of the prompt.
        case HostWords::CloseWindowPrompt:
            return {"\nPress any key to close this window.", "\n何かキーを押すと、このウィンドウを閉じます。"};
        case HostWords::SettingsKeyPrompt:
            return {"\nPress {key} to change the settings, any other key to close this window.",
                    "\n{key} キーを押すと設定を変更できます。ほかのキーを押すと、このウィンドウを閉じます。"};
        // With {suffix} as -contour, photo.jpg gives photo-contour.png, then photo-contour
        // (2).png. scan.png and scan.jpg would both give scan-contour.png, so their extensions
        // stay in: scan.png-contour.png and scan.jpg-contour.png. Lines are broken by hand in each
        // language separately, and a longer {plugin} or {suffix} makes its line longer.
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
    // Keeps a value outside the enumerators from running off the function's end; it yields an
    // empty text.
    return {"", ""};
}

// Returns the template with its {fields} still in it, so it suits kinds without fields; the others
// go through HostWordsText.
const char* HostWordsOf(HostWords words) { return TextNow(HostWordsTexts(words)); }

// Fills one level at a time: for PluginFailed, the errand and the fault are made by calls of their
// own and passed in as finished text.
std::string HostWordsText(HostWords words, const FaultFields& fields) {
    return FillFields(HostWordsOf(words), fields);
}

}  // namespace kzhost
