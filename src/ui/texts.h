// SPDX-License-Identifier: MIT
// The windows' own texts: captions, labels, picker titles and filters, and messages.
#pragma once

namespace kerumo::ui::text {

// Main window.
inline constexpr const char* kLabel1[15] = {
    "ﾌｧｲﾙ名:",        "先頭ﾌｧｲﾙ:",      "最後ﾌｧｲﾙ:",
    "書込ﾌｫﾙﾀﾞ:",     "加工時間(分):",  "分割時間 単位 分(&B):",
    "プロ番号1(&1):", "プロ番号2(&2):", "プロ番号3(&3):",
    "プロ番号4(&4):", "プロ番号5(&5):", "プロ番号6(&6):",
    "プロ番号7(&7):", "プロ番号8(&8):", "プロ番号9(&9):"};
// Command1 to Command9 (index 0 unused).
inline constexpr const char* kCommand[10] = {
    "",         "参照(&N)...", "参照(&S)...",     "参照(&E)...", "参照(&F)...", "加工時間計算(&K)",
    "実行(&J)", "終了(&X)",    "設定変更(&H)...", "アブソ(&A)"};
// Names of Text1(0) to Text1(2) in messages.
inline constexpr const char* kDisplayName[3] = {"ファイル名", "先頭ファイル", "最後ファイル"};

inline constexpr const char* kNcPickerTitle = "加工データを指定-ケルモ";
inline constexpr const char* kHeaderPickerTitle = "先頭ファイルを指定-ケルモ";
inline constexpr const char* kFooterPickerTitle = "最後ファイルを指定-ケルモ";
inline constexpr const char* kFolderPickerTitle = "書き込みフォルダを指定-ケルモ";
inline constexpr const char* kNcFilterLabel = "加工ﾃﾞｰﾀ(*.";  // + extension + ")"
inline constexpr const char* kHeaderFilterLabel = "先頭･最後ﾌｧｲﾙ(*.";
inline constexpr const char* kAllFilesLabel = "すべてのﾌｧｲﾙ(*.*)";
inline constexpr const char* kAllFilesPattern = "*.*";
inline constexpr const char* kClearHeader = "先頭ファイルの表示を消去しますか？。";
inline constexpr const char* kClearFooter = "最後ファイルの表示を消去しますか？。";

// The editor boxes of a double-click on a path box; {name} is the box's name.
inline constexpr const char* kNoEditor =
    "エディタ名 が指定されていません。\r\n{name} を表示できません。";
inline constexpr const char* kEditorLookupFailed =
    "{error}\r\nエディタ名 で指定したファイルが見つかりません。\r\n{name}　を表示できません。";
inline constexpr const char* kEditorNotFound =
    "エディタ名 で指定したファイルが見つかりません。\r\n{name} を表示できません。";
inline constexpr const char* kNotEntered = "{name} が入力されていません。\r\n選択し直して下さい。";
inline constexpr const char* kFileLookupFailed =
    "{error}\r\n{name} で指定したファイルが見つかりません。\r\n選択し直して下さい。";
inline constexpr const char* kFileNotFound =
    "{name} で指定したファイルが見つかりません。\r\n選択し直して下さい。";
inline constexpr const char* kEditorFailed =
    "{editor}\r\n{error}\r\n{name} で指定したファイルを指定した エディタ で表示できません。";
// What a failed editor reported when it wrote nothing to its error output.
inline constexpr const char* kEditorExitStatus = "終了コード {status}";
inline constexpr const char* kExitQuestion = "ケルモを終了します。";

// Settings window.
inline constexpr const char* kCheck1[2] = {"ファイル先頭・最後文字(&T)", "プログラム番号文字(&P)"};
inline constexpr const char* kSettingsLabel1[8] = {
    "切込量 mm(&A):",        "切込量送り速度(&K):", "早送りの送り速度(&F):", "小数点位置(&I):",
    "アブソ表示の行数(&G):", "データ拡張子(&D):",   "ファイル拡張子(&T):",   "エディタ名:"};
// The main window's title while the general profile is in force.
inline constexpr const char* kTitleGeneral = "ケルモ [読み方: 汎用]";
// The reading profile's box: the free cell of the right column, below the extensions.
inline constexpr const char* kProfileLabel = "読み方(&Y):";
inline constexpr const char* kProfileNames[2] = {"標準", "汎用"};
inline constexpr const char* kSettingsCommand[4] = {"", "参照(&S)...", "設定(&O)", "取消(&C)"};
// The button in the right column's free row that opens the general profile's values; as
// wide as 参照(&S)..., so the longer name is its tooltip.
inline constexpr const char* kGeneralCommand = "汎用(&U)...";
inline constexpr const char* kGeneralCommandTip = "汎用の読み方の設定";

// The general profile's values (a dialog of the settings window).
inline constexpr const char* kGeneralTitle = "汎用の読み方の設定-ケルモ";
inline constexpr const char* kGeneralCheck[2] = {"電卓型入力: 小数点なしはmm(&E)",
                                                 "ブロックスキップ(/ を飛ばす)(&B)"};
// In the order of the boxes: rapid X, Y, Z, peck return, clearance, tool change, spindle
// start, start position, reference position.
inline constexpr const char* kGeneralLabel[9] = {
    "X軸早送り速度(&X):",    "Y軸早送り速度(&Y):",  "Z軸早送り速度(&Z):",
    "戻り量 mm(&R):",        "逃げ量 mm(&L):",      "工具交換時間(秒)(&M):",
    "主軸起動時間(秒)(&S):", "開始位置 X,Y,Z(&P):", "原点位置 X,Y,Z(&G):"};
inline constexpr const char* kGeneralRetractLabel = "再開時のZ退避(&Q):";
inline constexpr const char* kGeneralRetracts[2] = {"G28", "G53"};
inline constexpr const char* kGeneralNote[2] = {
    "これらの値は読み方が 汎用 のときだけ使われます（標準では使われません）。",
    "位置は機械座標(mm)で空欄は不明、早送り速度の空欄は 早送りの送り速度です。"};
inline constexpr const char* kGeneralCommands[2] = {"設定(&O)", "取消(&C)"};
inline constexpr const char* kEditorPickerTitle = "エディタ名を指定-ケルモ";
#ifdef _WIN32
inline constexpr const char* kEditorFilter = "実行ﾌｧｲﾙ(*.exe)|*.exe|すべてのﾌｧｲﾙ(*.*)|*.*";
#else
// Programs here have no extension: the first entry shows the files that can be run.
inline constexpr const char* kEditorFilter = "実行ﾌｧｲﾙ|*|すべてのﾌｧｲﾙ(*.*)|*.*";
#endif
inline constexpr const char* kClearEditor = "エディタ名の表示を消去しますか？。";
inline constexpr const char* kStoreQuestion = "変更した内容で設定します。";
inline constexpr const char* kDiscardQuestion = "変更内容を破棄します。";

// Type names and sizes in the file dialogs.
inline constexpr const char* kFolderType = "フォルダ";
inline constexpr const char* kDataType = "NCプログラム";
inline constexpr const char* kTextType = "テキスト";
inline constexpr const char* kBytes = " バイト";  // after the number

// Created-files and listing windows.
inline constexpr const char* kCreatedFilesCaption = "作成ﾌｧｲﾙ-ケルモ";
inline constexpr const char* kListingCaption = "アブソ-ケルモ";

// Toolpath window (reached from the main and the listing window).
inline constexpr const char* kToolpathCommand = "ツールパス表示(&T)";
// Tooltip of "アブソ(&A)": + the shortcut + kToolpathTipMenu.
inline constexpr const char* kToolpathTip = "ツールパス表示: ";
inline constexpr const char* kToolpathTipMenu = "（右クリックのメニューからも）";
inline constexpr const char* kToolpathCaption = "ツールパス-ケルモ　";  // + Text1(0)
inline constexpr const char* kToolpathViewLabel = "表示(&V):";
inline constexpr const char* kToolpathViews[4] = {"XY（上から）", "ZX（G18）", "YZ（G19）", "等角"};
inline constexpr const char* kToolpathFit = "全体表示(&F)";
inline constexpr const char* kToolpathLines = "行";
inline constexpr const char* kToolpathMoves = "移動 ";
inline constexpr const char* kToolpathTime = "加工時間(分) ";
inline constexpr const char* kToolpathFiles = "分割 ";  // + files + "ファイル"
inline constexpr const char* kToolpathFilesUnit = "ファイル";
inline constexpr const char* kToolpathSimplified = "簡略表示";
inline constexpr const char* kToolpathLine = "行 ";               // + line number
inline constexpr const char* kToolpathElapsed = "経過時間(分) ";  // + minutes, two decimals
inline constexpr const char* kToolpathNotListed = "（アブソ表示の現在のページにない行です）";
inline constexpr const char* kMinutesUnit = "分";

}  // namespace kerumo::ui::text
