// The table of a host fault's words: each kind once, its variable parts as
// named fields. The words are what users and the tests see: keep them as
// they are.
#include "host/system/host_fault.h"

namespace kzhost {

// Turns a fault kind into a pair of message templates, English first and Japanese second, through
// one switch over string literals that keeps no state. HostFaultWords picks one text of the pair,
// by a given language or by the messages' own, and HostFaultText puts the caller's values into
// that text's {named} places. Both texts of a kind use the same field names, so a renamed field
// has to change in both and wherever the kind is raised. Some kinds are whole messages; others are
// phrases that go into another kind's field.
MessageTexts HostFaultTexts(HostFault fault) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a kind added to HostFault without words here. With a default, such a kind would quietly come
    // out as an empty message.
    switch (fault) {
        // The command line (exit status 2), each told with UsageHint
        case HostFault::UsageHint: return {"{problem} (see kzhost --help)",
                    "{problem}（kzhost --help を見てください）"};
        // This text becomes the {problem} of UsageHint: "no command given (see kzhost --help)". A
        // full stop at the end of a command-line kind would therefore land in the middle of the
        // finished line.
        case HostFault::NoCommand: return {"no command given",
                    "コマンドが指定されていません"};
        case HostFault::UnknownCommand: return {"unknown command '{command}'",
                    "'{command}' というコマンドはありません"};
        case HostFault::UnknownOption: return {"unknown option '{option}'",
                    "'{option}' というオプションはありません"};
        // Names the command as well as the option, because the answer depends on both: the same
        // option may be right with another command.
        case HostFault::CommandHasNoOption: return {"'{command}' has no option '{option}'",
                    "'{command}' には '{option}' というオプションはありません"};
        case HostFault::OptionGivenTwice: return {"{option} given twice",
                    "{option} が 2 回指定されています"};
        // The option itself is not refused here, only its place, so the text shows the whole order
        // of the line. COMMAND, PLUGIN.dll and OPTIONS are shown as written; {option} is the one
        // field.
        case HostFault::OptionBeforeCommand:
            return {"{option} goes after the command: kzhost COMMAND [PLUGIN.dll] ... [OPTIONS]",
                    "{option} はコマンドの後に置いてください: kzhost コマンド [PLUGIN.dll] ... [オプション]"};
        case HostFault::OptionTakesNoValue: return {"{option} takes no value",
                    "{option} には値を付けられません"};
        case HostFault::OptionNeedsDirectory: return {"{option} needs a directory",
                    "{option} にはフォルダーを指定してください"};
        case HostFault::OptionNeedsValue: return {"{option} needs a value",
                    "{option} には値を指定してください"};
        case HostFault::VersionTakesNoArguments: return {"--version takes no arguments",
                    "--version には引数を付けられません"};
        // The bracket says what makes an argument count as the plug-in, its ending, so that
        // someone who left off .dll can see why the name was refused.
        case HostFault::CommandTakesOnlyPlugin:
            return {"'{command}' takes no argument but the plug-in (a name ending in .dll), not '{value}'",
                    "'{command}' の引数はプラグイン（.dll で終わる名前）だけです（'{value}' は使えません）"};
        case HostFault::RunWithOutDirTakesPictures:
            return {"'run' with --out-dir takes at least one picture",
                    "--out-dir を付けた 'run' には、1 つ以上の画像を指定してください"};
        // Too many arguments often means several pictures, so this text adds the --out-dir form,
        // which RunTakesTwoNotFewer leaves out. The 2 stands for IN and OUT alone, not for the
        // optional plug-in: IN, OUT and one name more give a {count} of 3.
        case HostFault::RunTakesTwoNotMore:
            return {"'run' takes 2 arguments, IN and OUT, not {count}: [PLUGIN.dll] IN OUT, or [PLUGIN.dll] IN... "
                    "--out-dir DIR for several pictures",
                    "'run' の引数は IN と OUT の 2 つです（{count} 個ではありません）: [PLUGIN.dll] IN OUT。"
                    "いくつもの画像には [PLUGIN.dll] IN... --out-dir DIR"};
        case HostFault::RunTakesTwoNotFewer:
            return {"'run' takes 2 arguments, IN and OUT, not {count}: [PLUGIN.dll] IN OUT",
                    "'run' の引数は IN と OUT の 2 つです（{count} 個ではありません）: [PLUGIN.dll] IN OUT"};
        // By its words this kind covers 0 as well as text that is no number: '0' and 'abc' belong
        // here, while a number that is merely too large belongs to MaxPixelsAboveLimit, which can
        // tell the limit.
        case HostFault::MaxPixelsNotANumber:
            return {"--max-pixels takes a whole number of pixels above 0, not '{value}'",
                    "--max-pixels には 1 以上の整数（画素数）を指定してください（'{value}' ではありません）"};
        // {most} is filled in by the caller, so the words stay right if the limit changes. The
        // English literal is split in two, and the space before the first closing quote keeps
        // "interface" and "carries" apart.
        case HostFault::MaxPixelsAboveLimit:
            return {"--max-pixels takes at most {most} pixels, the largest picture the plug-in interface "
                   "carries, not '{value}'",
                    "--max-pixels は、プラグインの仕組みで渡せる最大の画像の {most} 画素までです（'{value}' ではありません）"};
        case HostFault::ThreadsOutOfRange: return {"--threads takes a whole number from 1 to {most}, not '{value}'",
                    "--threads には 1〜{most} の整数を指定してください（'{value}' ではありません）"};
        case HostFault::JobsOutOfRange: return {"--jobs takes a whole number from 1 to {most}, not '{value}'",
                    "--jobs には 1〜{most} の整数を指定してください（'{value}' ではありません）"};
        // Both ends of the range are fields here. For --threads and --jobs the lower end, 1, is
        // written into the words, so a new minimum there would have to be changed in both
        // languages.
        case HostFault::QualityOutOfRange:
            return {"--quality takes a whole number from {least} to {most}, not '{value}'",
                    "--quality には {least}〜{most} の整数を指定してください（'{value}' ではありません）"};
        // An empty value would show as nothing if it were filled into a field, so the text writes
        // the two quotes itself and takes no field.
        case HostFault::OutDirEmpty: return {"--out-dir needs a directory, not \"\" (. is the current one)",
                    "--out-dir にはフォルダーを指定してください。\"\" は使えません（. が今のフォルダーです）"};
        case HostFault::FormatUnknown: return {"--format takes {formats}, not '{value}'",
                    "--format に指定できるのは {formats} です（'{value}' ではありません）"};
        // In a single run OUT already settles the format, a.png being PNG, so --format would be a
        // second answer that could contradict the first. With --out-dir there is no OUT to read it
        // from.
        case HostFault::FormatWithoutOutDir:
            return {"--format goes with --out-dir; without it OUT's extension names the format",
                    "--format は --out-dir と一緒に使います。--out-dir がなければ、OUT の拡張子で形式が決まります"};
        // The exception to FormatWithoutOutDir: with - as OUT there is no extension to go by, so
        // --format is needed although there is no --out-dir.
        case HostFault::StandardOutputNeedsFormat:
            return {"OUT - (standard output) has no extension: --format names its format, {formats}",
                    "OUT の - （標準出力）には拡張子がありません: --format で形式を {formats} から指定してください"};
        case HostFault::StandardInputInBatch:
            return {"- (standard input) is a single run's IN, not one of a batch's pictures",
                    "- （標準入力）は 1 枚だけの実行の IN に使えます。まとめて処理する画像には使えません"};
        case HostFault::OutExtensionUnknown: return {"OUT must end in {extensions}: '{path}'",
                    "OUT の拡張子は {extensions} のどれかにしてください: '{path}'"};
        // JPEG is asked for in two ways, by OUT's extension in a single run and by --format in a
        // batch, and the text shows both because --quality fits either.
        case HostFault::QualityWithoutJpeg:
            return {"--quality goes with JPEG results (OUT.jpg, or --format jpg with --out-dir)",
                    "--quality は JPEG で書き出すときに使います（OUT.jpg、または --out-dir と --format jpg）"};
        case HostFault::DirectionUnknown: return {"--direction takes 0 or 1, not '{value}'",
                    "--direction に指定できるのは 0 か 1 です（'{value}' ではありません）"};
        case HostFault::GreyUnknown: return {"--grey takes on or off, not '{value}'",
                    "--grey に指定できるのは on か off です（'{value}' ではありません）"};
        case HostFault::NameTemplateEmpty: return {"--name needs a template that makes a name, not \"\"",
                    "--name には名前ができるテンプレートを指定してください。\"\" は使えません"};
        // The backslash is doubled for C++ only; the user sees one. A template such as
        // out\{name}.png would put the result in another folder, and choosing the folder is the
        // work of --out-dir.
        case HostFault::NameTemplateSeparator:
            return {"--name makes a file's name, not a path: '{value}' holds a '\\' or '/'",
                    "--name で決めるのはファイルの名前で、パスではありません: '{value}' に '\\' か '/' が入っています"};
        case HostFault::NameTemplateCharacter:
            return {"--name '{value}' holds a character that Windows refuses in a name (< > : \" | ? * or a "
                   "control character)",
                    "--name '{value}' に、Windows が名前に使えない文字（< > : \" | ? * または制御文字）が入っています"};
        // {name} and {ext} are the template's own fields, quoted for the user, while {field} and
        // {value} belong to the message; a caller must not pass message fields called name or ext.
        // English puts {field} before {value} and Japanese the other way round, which works
        // because fields go by name and not by position.
        case HostFault::NameTemplateField:
            return {"--name takes the fields {name} and {ext}, not '{field}' in '{value}'",
                    "--name に使えるフィールドは {name} と {ext} です（'{value}' の '{field}' は使えません）"};
        case HostFault::NameWithoutOutDir: return {"--name goes with --out-dir; without it OUT is the result's name",
                    "--name は --out-dir と一緒に使います。--out-dir がなければ、OUT が結果の名前です"};
        case HostFault::LangUnknown:
            return {"--lang takes ja or en, not '{value}'", "--lang に指定できるのは ja か en です（'{value}' ではありません）"};
        // Writing a result (pending_output)
        case HostFault::WriteReadOnly: return {"cannot write {file}: the file is read-only; it is left as it is",
                    "{file} に書き込めません: 読み取り専用のファイルです。そのままにしました"};
        case HostFault::WriteIsFolder: return {"cannot write {file}: it is a folder",
                    "{file} に書き込めません: フォルダーです"};
        case HostFault::WriteFolderMissing: return {"cannot write {file}: the folder {folder} does not exist",
                    "{file} に書き込めません: フォルダー {folder} がありません"};
        // The general case of a failed write: {system} carries the system's reason, for causes
        // without a kind of their own. The more specific kinds around it give the reason in words
        // that exist in both languages.
        case HostFault::WriteFailed: return {"cannot write {file}: {system}",
                    "{file} に書き込めません: {system}"};
        // {file} is the result that was asked for, not the temporary file, which appears only as
        // the cause. A temporary file that cannot be marked makes the whole write count as failed.
        case HostFault::WriteNotMarkedForRemoval:
            return {"cannot write {file}: the temporary file cannot be marked for removal ({system})",
                    "{file} に書き込めません: 一時ファイルを削除の対象にできません（{system}）"};
        // Tells of a race: the name was free when it was looked at and taken by the time the
        // result was to get it. The file that came first keeps the name, so nothing of another
        // program's is lost.
        case HostFault::WriteNameTaken:
            return {"cannot write {file}: a file of that name appeared meanwhile; it is left as it is",
                    "{file} に書き込めません: その間に同じ名前のファイルができました。そのままにしました"};
        case HostFault::ReadBackFailed: return {"cannot read back {file}: {system}",
                    "{file} を読み返せません: {system}"};
        // Reading and listing files, making folders
        case HostFault::ReadIsFolder: return {"cannot read {file}: it is a folder",
                    "{file} を読み込めません: フォルダーです"};
        case HostFault::ReadFailed: return {"cannot read {file}: {system}",
                    "{file} を読み込めません: {system}"};
        // A file cut from 5000 to 3000 bytes during the read simply ends early, with no system
        // error to quote, so this kind has its own words and no {system}.
        case HostFault::ReadFileShrank: return {"cannot read {file}: the file got shorter while it was read",
                    "{file} を読み込めません: 読み込んでいる間にファイルが短くなりました"};
        case HostFault::ListFailed: return {"cannot list the folder {folder}: {system}",
                    "フォルダー {folder} の中を一覧にできません: {system}"};
        case HostFault::CreateFolderFailed: return {"cannot create the folder {folder}: {system}",
                    "フォルダー {folder} を作れません: {system}"};
        case HostFault::CreateFolderIsFile: return {"cannot create the folder {folder}: a file has that name",
                    "フォルダー {folder} を作れません: その名前のファイルがあります"};
        // Loading a plug-in
        case HostFault::PluginMissing: return {"plug-in {plugin} does not exist (looked for {looked})",
                    "プラグイン {plugin} がありません（{looked} を探しました）"};
        // Kept apart from PluginMissing because the user typed no plug-in name here: the text
        // first says that none was given, then which one was looked for in its place and where.
        case HostFault::PluginNotBeside:
            return {"no plug-in given, and there is no {plugin} beside kzhost.exe (looked for {looked})",
                    "プラグインが指定されておらず、kzhost.exe と同じフォルダーにも {plugin} がありません（{looked} を探しました）"};
        case HostFault::PluginIsFolder: return {"plug-in {plugin} is a folder, not a DLL",
                    "プラグイン {plugin} はフォルダーで、DLL ではありません"};
        case HostFault::PluginNot64Bit: return {"plug-in {plugin} is not a 64-bit Windows DLL",
                    "プラグイン {plugin} は 64 ビット版 Windows の DLL ではありません"};
        // The plug-in's own file is there; a DLL that it depends on is not. Windows reports both
        // with the same "module not found" error, so the text has to make the difference clear,
        // and it does so without naming the other DLL.
        case HostFault::PluginNeedsDll: return {"plug-in {plugin} needs a DLL that cannot be found",
                    "プラグイン {plugin} が使う DLL が見つかりません"};
        case HostFault::PluginLoadFailed: return {"cannot load plug-in {plugin}: {system}",
                    "プラグイン {plugin} を読み込めません: {system}"};
        case HostFault::PluginExportMissing: return {"{plugin} is not a filter plug-in: it does not export {export}",
                    "{plugin} はフィルタープラグインではありません: {export} をエクスポートしていません"};
        // The settings directory the plug-in is given
        case HostFault::SettingsDirNotInCodePage:
            // The plug-in receives the path as bytes in the system's code page. A folder name with
            // Japanese letters, on a system whose code page lacks them, cannot be passed on,
            // although Windows itself can open the folder.
            return {"the settings directory {folder} cannot be named in the system's code page, which the "
                   "plug-in takes; give one with --settings-dir whose name it can express",
                    "設定フォルダー {folder} の名前は、プラグインが受け取る Windows の文字コードで表せません。表せる名前のフォルダーを --settings-dir で指定してください"};
        case HostFault::SettingsDirIsFile: return {"the settings directory {folder} is a file, not a folder",
                    "設定フォルダー {folder} はファイルで、フォルダーではありません"};
        // The bracket tells what the missing folder means in practice: the plug-in would run with
        // its defaults, and a 'kzhost settings' call that changes something makes the folder.
        case HostFault::SettingsDirMissing:
            return {"the settings directory {folder} does not exist (the plug-in would use its defaults; 'kzhost "
                   "settings' with --direction or --grey creates it)",
                    "設定フォルダー {folder} がありません（プラグインは初期設定を使います。'kzhost settings' に --direction か --grey を付けると作ります）"};
        // The limit counts bytes, not characters. In a double-byte code page a folder name of 150
        // Japanese characters can take 300 bytes, so a name that looks short enough may still end
        // up here.
        case HostFault::SettingsDirTooLong:
            return {"the settings directory {folder} is longer than {most} bytes, which the plug-in cannot use",
                    "設定フォルダー {folder} は {most} バイトより長く、プラグインが使えません"};
        // The plug-in's thread and windows
        case HostFault::FilterThreadNotStarted: return {"cannot start a thread for the plug-in: {system}",
                    "プラグインのスレッドを開始できません: {system}"};
        case HostFault::ProgressClassNotRegistered: return {"cannot register the progress window's class",
                    "進み具合のウィンドウのクラスを登録できません"};
        case HostFault::ProgressWindowNotMade: return {"cannot create the progress window",
                    "進み具合のウィンドウを作れません"};
        case HostFault::OwnerWindowNotMade:
            return {"cannot create a window to own the settings dialog (is a display available?)",
                    "設定ダイアログの親ウィンドウを作れません（画面はありますか？）"};
        // Why a name cannot be a file's
        case HostFault::NameIsDevice:
            // The reason half of a message: as {reason} of NameUnwritable it gives "cannot write
            // out\nul.png: 'nul.png' is a reserved device name ...". {part} is just the offending
            // part of the path, and the extension does not rescue it.
            return {"'{part}' is a reserved device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, "
                   "with any extension), not a file name",
                    "'{part}' は Windows で予約されたデバイス名（CON、PRN、AUX、NUL、COM1〜COM9、LPT1〜LPT9。拡張子が付いても同じ）で、ファイル名にできません"};
        case HostFault::NameIsStream: return {"'{part}' names a stream inside a file (the part after ':'), not a file",
                    "'{part}' はファイルの中のストリーム（':' の後ろの部分）の名前で、ファイルではありません"};
        // The limit holds for one part between separators, not for the whole path: with a {most}
        // of 255, a file name of 300 characters fails even in the root folder.
        case HostFault::NamePartTooLong:
            return {"a part of the name is {length} characters long; the file system takes at most {most}",
                    "名前の一部が {length} 文字あります。ファイルシステムで使えるのは {most} 文字までです"};
        // pics\*.png is taken, but in pic*\a.png the wildcard stands in a folder, so {part} is
        // pic*.
        case HostFault::NameFolderWildcard:
            return {"wildcards ('*', '?') are taken in the last part of a name only, not in the folder '{part}'",
                    "ワイルドカード（'*'、'?'）は名前の最後の部分にだけ使えます。フォルダー '{part}' には使えません"};
        // Windows would turn 'out ' into 'out', and the result would land under a name nobody
        // asked for. The quotes around {part} are what lets the user see the space.
        case HostFault::NameEndsInSpace:
            return {"'{part}' ends in a space, which Windows drops from a name: no file or folder can be made so",
                    "'{part}' は空白で終わっています。Windows は名前の最後の空白を取り除くので、この名前のファイルやフォルダーは作れません"};
        case HostFault::NameEndsInDot:
            return {"'{part}' ends in a dot, which Windows drops from a name: no file or folder can be made so",
                    "'{part}' はピリオドで終わっています。Windows は名前の最後のピリオドを取り除くので、この名前のファイルやフォルダーは作れません"};
        case HostFault::NameUnreadable: return {"cannot read {path}: {reason}",
                    "{path} を読み込めません: {reason}"};
        case HostFault::NameUnwritable: return {"cannot write {path}: {reason}",
                    "{path} に書き込めません: {reason}"};
        // A folder's roles
        case HostFault::RoleSettingsDirectory: return {"the settings directory",
                    "設定フォルダー"};
        // A noun phrase for the {role} of FolderUnusable: "cannot use D:\x as the output folder:
        // ...". The English phrase brings its own article, and the Japanese sentence sets {role}
        // without spaces around it, so neither should gain any at its ends.
        case HostFault::RoleOutputFolder: return {"the output folder",
                    "出力フォルダー"};
        case HostFault::RoleResultsFolder: return {"a folder for results",
                    "結果のフォルダー"};
        case HostFault::FolderUnusable: return {"cannot use {folder} as {role}: {reason}",
                    "{folder} を{role}として使えません: {reason}"};
        // {folder} is the folder wanted and {file} the part of its path that stands in the way:
        // for a\b\c where a\b is a file, they are a\b\c and a\b.
        case HostFault::FolderBelowFile:
            return {"cannot use {folder} as {role}: {file} is a file, so no folder can be made in it",
                    "{folder} を{role}として使えません: {file} はファイルなので、その中にフォルダーは作れません"};
        // The pictures the arguments name
        case HostFault::NoFileMatches: return {"no file matches {pattern}",
                    "{pattern} に一致するファイルはありません"};
        case HostFault::InputIsFolder:
            return {"cannot read {folder}: it is a folder; the pictures in a folder go with --out-dir DIR",
                    "{folder} を読み込めません: フォルダーです。フォルダーの中の画像は --out-dir DIR を付けて処理します"};
        case HostFault::FolderHoldsNoPicture: return {"the folder {folder} holds no {extensions} file",
                    "フォルダー {folder} には {extensions} のファイルがありません"};
        case HostFault::EarlierResultsLeftOut:
            return {"{folder}: {count} of kzhost's earlier results left out (NAME-contour.png, NAME-contour (2).png "
                   "...)",
                    "{folder}: 以前の kzhost の結果 {count} 個を除きました（NAME-contour.png、NAME-contour (2).png ……）"};
        // {count} and {extensions} change places between the two languages. {names} takes a
        // finished list, which NamesAndMore can shorten.
        case HostFault::FilesLeftOut: return {"{folder}: {count} of its files left out, not {extensions} files: {names}",
                    "{folder}: {extensions} でないファイル {count} 個を除きました: {names}"};
        case HostFault::FoldersLeftOut: return {"{folder}: {count} of its folders left out, not looked into: {names}",
                    "{folder}: フォルダー {count} 個を除きました（中は見ません）: {names}"};
        // Here {count} is the number of names not shown. With five files left out and three of
        // them named, it is 2, while the {count} of the message around it stays 5.
        case HostFault::NamesAndMore: return {"{names} and {count} more",
                    "{names} ほか {count} 個"};
        // A pattern is not wrong as IN in itself, only one that matches more than one file, since
        // a single OUT can hold one result.
        case HostFault::InputMatchesSeveral:
            return {"IN {pattern} matches {count} files; several pictures go with --out-dir DIR",
                    "IN の {pattern} に一致するファイルが {count} 個あります。いくつもの画像は --out-dir DIR を付けて処理します"};
        // The numbered names have run out. With {base} photo-contour and {most} 99 the text reads
        // "photo-contour.png up to (99) all exist", the number standing for photo-contour
        // (99).png.
        case HostFault::NoFreeResultName:
            return {"no free name for the result of {file}: {base}.png up to ({most}) all exist",
                    "{file} の結果に使える名前がありません: {base}.png から ({most}) まで、すべてあります"};
        // The results a batch would write
        case HostFault::ResultsOnOneFile: return {"{first} and {second} would both be written to {file}; nothing written",
                    "{first} と {second} の結果が、どちらも {file} になります。何も書き出していません"};
        // The clash of ResultsOnOneFile with a way out added. a.bmp and a.jpg both give a.png, and
        // a template that uses {ext} parts them; two files called a.jpg from different folders
        // would still clash, as a template knows only {name} and {ext}.
        case HostFault::ResultsOnOneFileUseName:
            return {"{first} and {second} would both be written to {file}; nothing written; use --name {hint} to "
                   "tell them apart",
                    "{first} と {second} の結果が、どちらも {file} になります。何も書き出していません。--name {hint} で区別できます"};
        // The result would land on an input of the same batch, perhaps one still waiting to be
        // read, so writing it could change what is filtered later besides losing the original.
        case HostFault::ResultReplacesPicture:
            return {"the result {file} would replace one of the pictures to filter; nothing written",
                    "結果 {file} が、処理する画像の 1 つを上書きすることになります。何も書き出していません"};
        case HostFault::OutIsIn: return {"OUT {file} is IN itself; IN is never overwritten",
                    "OUT {file} は IN そのものです。IN は上書きしません"};
        // {file} and {earlier} may be two spellings of one file, which is why both are told: the
        // user could not see the clash from either alone.
        case HostFault::ResultWrittenEarlier:
            return {"the result {file} is the file written as {earlier} earlier in this batch; that result is kept, "
                   "nothing written",
                    "結果 {file} は、このバッチで先に {earlier} として書き出したファイルです。その結果を残し、何も書き出していません"};
        // One picture's run
        case HostFault::PictureRunFailed: return {"{run}",
                    "{run}"};
        // For use where a picture is at hand to be named; OutOfMemoryAlone is the same failure
        // without one.
        case HostFault::OutOfMemory: return {"{file}: out of memory; nothing written",
                    "{file}: メモリが足りません。何も書き出していません"};
        case HostFault::OutOfMemoryAlone: return {"out of memory", "メモリが足りません"};
        case HostFault::WorkerNotStarted: return {"cannot start a worker process: {reason}",
                    "作業用のプロセスを起動できません: {reason}"};
        // For a worker that left no message to pass on, so that its exit status is the only clue.
        // The literals of each language join into one line, and the English one needs the space
        // after "nothing".
        case HostFault::WorkerEnded:
            return {"the worker process filtering {file} ended with exit status {status} and no message; nothing "
                    "written",
                    "{file} を処理していた作業用のプロセスが、メッセージを残さずに終了コード {status} で終わりました。"
                    "何も書き出していません"};
        case HostFault::WorkerChannelBroken: return {"a worker process sent what kzhost cannot read: {reason}",
                    "作業用のプロセスから、kzhost が読めないものが届きました: {reason}"};
        // {count} is of failures that follow each other: a picture that succeeds in between breaks
        // the row, so scattered failures do not add up to this.
        case HostFault::FaultsInARow:
            return {"the plug-in failed {count} pictures in a row, each ending its worker process: the batch stops",
                    "プラグインが {count} 枚続けて失敗し、そのたびに作業用のプロセスが終わりました。ここで処理をやめます"};
    }
    // The cases above cover all the enumerators, so this is reached only by a number cast to
    // HostFault that is none of them. Without it the function would run off its end, which is
    // undefined behaviour; with it the message is empty.
    return {"", ""};
}

// For a caller that needs a certain language whatever the messages are set to. The pair is a
// temporary that ends with this statement; the pointer stays good because the table holds string
// literals, which last as long as the program. An entry built at run time would break that.
const char* HostFaultWords(HostFault fault, Language language) { return TextIn(HostFaultTexts(fault), language); }

// Takes the language at the moment of the call, so a pointer kept from before a change of language
// still shows the earlier one. The fields are still unfilled in what it returns.
const char* HostFaultWords(HostFault fault) { return TextNow(HostFaultTexts(fault)); }

// Works in the messages' current language only. For a fixed language, take the words from the
// two-argument HostFaultWords and fill them with FillFields. A phrase kind is filled by one call,
// and its result goes into the fields of the next.
std::string HostFaultText(HostFault fault, const FaultFields& fields) {
    return FillFields(HostFaultWords(fault), fields);
}

}  // namespace kzhost
