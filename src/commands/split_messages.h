// SPDX-License-Identifier: MIT
// The split command's and the split writer's texts, byte for byte, as whole templates
// (filled by Fill).
#pragma once

#include "commands/command_messages.h"

namespace kerumo::split_msg {

// The inputs. {label} is a box's name (kBoxLabels).
inline constexpr const char* kRetype = "入力し直して下さい。ファイルの分割はできません。";
inline constexpr const char* kBoxLabels[10] = {
    "分割時間",   "プロ番号１", "プロ番号２", "プロ番号３", "プロ番号４",
    "プロ番号５", "プロ番号６", "プロ番号７", "プロ番号８", "プロ番号９"};
inline constexpr const char* kSameNumber = "{label}と {other}が同じになっています。";
inline constexpr const char* kNumberFileExists =
    "{label} で指定したファイルがすでにあります。⇒{path}";
inline constexpr const char* kNoFirstNumber =
    "プロ番号１ が入力されていません。プロ番号１は必ず入力して下さい。";
inline constexpr const char* kNoTimeNorSecond =
    "分割時間 か プロ番号２ を入力して下さい。ケルモ.txtのファイルを参照して下さい。";
inline constexpr const char* kTooFewFiles = "分割時間 には分割数が２以上になる値を入力して下さい。";
inline constexpr const char* kTooManyFiles =
    "分割時間 には分割数が２５５以下になる値を入力して下さい。";
inline constexpr const char* kNoWriteFolder = "書き込みフォルダ が指定されていません。";
inline constexpr const char* kWriteFolderNotFound =
    "書き込みフォルダ で指定したフォルダが見つかりません。⇒{path}";
inline constexpr const char* kNoMachiningTime =
    "加工時間の計算ができない為にファイルの分割はできません。";

// The created-files log.
inline constexpr const char* kLogHead = "作成ファイル";
inline constexpr const char* kLogFile = "\r\n　{path}";
inline constexpr const char* kLogFailed = "ファイルの分割はできませんでした。\r\n{log}";
// After the abort note, for the file that was being written when the run stopped.
inline constexpr const char* kLogRemoved = "\r\n　{path} は書きかけのため削除しました。";
inline constexpr const char* kSummary = "　加工時間 {minutes}分　切削距離長 {mm}mm　{lines}行";
// The general profile's restart block, generated in front of a continuation file's first
// copied line.
inline constexpr const char* kPositionSetSplit =
    "{n}行目で分割できません。G92 で座標系を設定したプログラムは、再開ブロックで同じ位置に"
    "戻せないため汎用の読み方では分割できません。";
inline constexpr const char* kCallWithOthersSplit =
    "{n}行目で分割できません。M98・M99 と同じブロックにある他の指令は分割したファイルに書けない"
    "ため、M98・M99 を別のブロックにして下さい。";
inline constexpr const char* kLogRestart = "\r\n　再開ブロック {first}～{last}行目を生成";
// After kLogRestart, when the first copied line (line {line} of the program) was given the
// modes in force that it does not state itself; it is line {n} of the file.
inline constexpr const char* kLogRestartModes = "、{n}行目は元の{line}行目にモーダル指令を追加";
// The last file passed its split time at line {n} and cut on with no place to end it.
inline constexpr const char* kLogNoSplitPoint =
    "\r\n　{n}行目で分割時間を過ぎましたが、その後に分割できるブロック（固定サイクル・工具径補正・"
    "サブプログラムの外で位置の分かる切削ブロック）がないため、そこから後は分割していません。";

// The output files.
inline constexpr const char* kOutputOpenFailed = "作成ファイル を開くことに失敗しました。⇒{path}";
inline constexpr const char* kOutputWriteFailed =
    "作成ファイル への書き込みことに失敗しました。⇒{path}";
inline constexpr const char* kOutputNumber =
    "作成ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒{path}";
inline constexpr const char* kOutputCloseFailed =
    "作成ファイル を閉じることに失敗しました。Ｗｉｎｄｏｗｓを再起動して下さい。⇒{path}";

// The header file (Text1(1)) and the footer file (Text1(2)).
inline constexpr const char* kHeaderNotFound =
    "先頭ファイル で指定したファイルが見つかりません。⇒{path}";
inline constexpr const char* kHeaderOpenFailed = "先頭ファイル を開くことに失敗しました。⇒{path}";
inline constexpr const char* kHeaderReadFailed = "先頭ファイル を読込むことに失敗しました。⇒{path}";
inline constexpr const char* kHeaderNumber =
    "先頭ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒{path}";
inline constexpr const char* kFooterNotFound =
    "最後ファイル で指定したファイルが見つかりません。⇒{path}";
inline constexpr const char* kFooterOpenFailed = "最後ファイル を開くことに失敗しました。⇒{path}";
inline constexpr const char* kFooterReadFailed = "最後ファイル を読込むことに失敗しました。⇒{path}";
inline constexpr const char* kFooterNumber =
    "最後ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒{path}";

}  // namespace kerumo::split_msg
