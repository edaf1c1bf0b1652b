#pragma once
// The protocol, the markup and the dialogs name the fonts "ＭＳ ゴシック" and "ＭＳ Ｐゴシック"; they are
// shown through the installed Japanese fonts.
void InstallFontSubstitutions();
