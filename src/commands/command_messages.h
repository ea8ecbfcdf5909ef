// SPDX-License-Identifier: MIT
// The texts of the time and listing commands and of the checks all commands share, byte for
// byte, as whole templates (filled by Fill).
#pragma once

#include "platform/template.h"

namespace kerumo {

// Closing lines of the three commands.
inline constexpr const char* kClosingTime = "加工時間の計算はできません。";
inline constexpr const char* kClosingListing = "アブソ座標の表示はできません。";
inline constexpr const char* kClosingSplit = "ファイルの分割はできません。";

namespace command_msg {

inline constexpr const char* kNoInputFile = "ファイル名 が指定されていません。";
inline constexpr const char* kOutOfMemory = "メモリが不足しました。";
inline constexpr const char* kTimeFailed = "加工時間の計算ができませんでした。";
// An output file whose name has been taken.
inline constexpr const char* kFileExists = "ファイルがすでにあります。⇒{path}";

// A number box refused, by the split command and the settings window: {label} is the box's
// name, {text} what it holds.
inline constexpr const char* kNotNumber =
    "入力した {label} の値が大き過ぎるか、数値ではありません。⇒{text}";
inline constexpr const char* kNotPositiveWhole =
    "{label} にはゼロ超過の整数を入力して下さい。⇒{text}";

// The listing window.
inline constexpr const char* kListingCaption = "アブソ-ケルモ　{file}";
inline constexpr const char* kListingLineHeading = "行";
inline constexpr const char* kListingDataHeading = "データ";
inline constexpr const char* kListingRadiusHeading = "半径";
inline constexpr const char* kListingStartRow = "開始位置";
inline constexpr const char* kListingStopped = "アブソ座標の表示は中断されました。";
inline constexpr const char* kListingNextRows = "次の{rows}行を表示しますか。？";

}  // namespace command_msg

}  // namespace kerumo
