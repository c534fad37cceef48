// The table of a run fault's words: each kind once, its variable parts as
// named fields. The words are what users and the tests see: keep them as
// they are.
#include "host/pipeline/run_fault.h"

namespace kzhost {

// Each case returns its English text first and its Japanese second. Both must use the same
// {names}, since one set of fields fills whichever is chosen, and those names must match what the
// throw site passes. Without a default label, a compiler that checks enum switches can point out a
// kind that has no case.
MessageTexts RunFaultTexts(RunFault fault) {
    switch (fault) {
        // IN's picture
        case RunFault::TooLarge: return {"{file} is too large to filter ({fault})",
                    "{file} は大きすぎて処理できません（{fault}）"};
        case RunFault::NotAPicture: return {"{file} is not a picture that can be read ({fault})",
                    "{file} は読める画像ではありません（{fault}）"};
        case RunFault::ChangedWhileRead: return {"{file} changed while it was read; nothing written",
                    "{file} は読み込んでいる間に変わりました。何も書き出していません"};
        case RunFault::DecodeThreadNotStarted:
            return {"cannot read {file}: the thread to decode it could not be started ({system})",
                    "{file} を読み込めません: デコードするスレッドを開始できませんでした（{system}）"};
        case RunFault::NeverRead: return {"{file} was never read",
                    "{file} は読み込まれませんでした"};
        // The result
        case RunFault::WriteFailed: return {"cannot write {file}: {fault}",
                    "{file} に書き込めません: {fault}"};
        // What the plug-in did wrong with the rows
        case RunFault::PluginRunFailed: return {"{file}: the plug-in's run failed (FilterProc returned 0); nothing written",
                    "{file}: プラグインの処理が失敗しました（FilterProc が 0 を返しました）。何も書き出していません"};
        case RunFault::RowsOutside:
            return {"{file}: the plug-in asked for rows outside the picture ({calls} calls refused); nothing written",
                    "{file}: プラグインが画像の外の行を求めました（{calls} 回の呼び出しを断りました）。何も書き出していません"};
        case RunFault::ColumnsOutside:
            return {"{file}: the plug-in asked for columns outside the row ({calls} calls refused); nothing written",
                    "{file}: プラグインが行の外の列を求めました（{calls} 回の呼び出しを断りました）。何も書き出していません"};
        // Filled with written = 478 and height = 480, the English reads "wrote 478 of 480 rows".
        case RunFault::RowsMissing: return {"{file}: the plug-in wrote {written} of {height} rows; nothing written",
                    "{file}: プラグインが {height} 行のうち {written} 行しか書きませんでした。何も書き出していません"};
        // The repeated write is refused because the encoder already has the row, so the result
        // could no longer take the new pixels.
        case RunFault::RowWrittenLate:
            return {"{file}: the plug-in wrote row {row} again after it was complete and encoded ({calls} calls "
                   "refused); nothing written",
                    "{file}: プラグインが、仕上がってエンコードした後の {row} 行目をまた書きました（{calls} 回の呼び出しを断りました）。何も書き出していません"};
        // The count is fixed at 1 in the words, so this kind takes no {count}; two or more such
        // rows need the next kind, which names one row and gives the number.
        case RunFault::RowWrittenInPart:
            return {"{file}: the plug-in wrote only part of row {row} (1 row not written in full); nothing written",
                    "{file}: プラグインが {row} 行目の一部しか書きませんでした（全部は書かれなかった行が 1 行）。何も書き出していません"};
        case RunFault::RowsWrittenInPart:
            return {"{file}: the plug-in wrote only part of row {row} ({count} rows not written in full); nothing "
                   "written",
                    "{file}: プラグインが {row} 行目の一部しか書きませんでした（全部は書かれなかった行が {count} 行）。何も書き出していません"};
        // In an in-place run the result rows are the source's own, so a row read after its write
        // gives filtered pixels instead of the picture's.
        case RunFault::ReadAfterWrite:
            return {"{file}: the plug-in read rows after writing them, which spoils an in-place run; nothing written",
                    "{file}: プラグインが書いた後の行を読みました。その場で書き換える処理（--in-place）が損なわれます。何も書き出していません"};
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer; it yields
    // empty words in both languages.
    return {"", ""};
}

// The pair is a temporary, gone when this returns. The table's texts must stay string literals,
// which last as long as the program; a pointer into text built at run time would dangle.
const char* RunFaultWords(RunFault fault, Language language) { return TextIn(RunFaultTexts(fault), language); }

const char* RunFaultWords(RunFault fault) { return TextNow(RunFaultTexts(fault)); }

// The language is settled before the fields go in, so field values are inserted as given and are
// not translated here.
std::string RunFaultText(RunFault fault, const FaultFields& fields) {
    return FillFields(RunFaultWords(fault), fields);
}

}  // namespace kzhost
