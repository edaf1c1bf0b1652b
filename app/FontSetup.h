#pragma once
// The protocol, the markup and the dialogs name the fonts "ＭＳ ゴシック" and "ＭＳ Ｐゴシック"; they are
// shown through the installed Japanese fonts.
#include <QString>

void InstallFontSubstitutions();

// Whether an installed font covers kana and kanji ("あア漢"); without one every character is a box.
bool HasJapaneseFont();
// Says what to install, in English too (a box without a Japanese font cannot show Japanese).
QString NoJapaneseFontMessage();
