#pragma once
// Every word the game shows, one table per language: the title screen's and
// the help lines of stage 1. The program picks one table at start-up; where
// and how the words are drawn is the same in every language.

#include <array>
#include <string_view>

namespace texts {

enum class Language { Japanese, English };

struct Table {
  std::string_view aim;                  // the title screen's first line
  std::string_view stages;               // its second line
  std::string_view start;                // its third line
  std::string_view name;                 // the game's name, in large type
  std::array<std::string_view, 5> help;  // the help lines of stage 1, top to bottom
};

// The original's words, exactly as it showed them: the blanks that indent the
// second title line and the misspelt "EACAPE" included.
inline constexpr Table kJapanese{
    "目的:緑ブロックを足場にしつつ、赤ブロックに乗り継いで行く",
    "　　 全3面,クリアしたらこの画面にもどります。",
    "Enterを押したらスタート",
    "ヌプレオ",
    {
        "移動: 右…D 左…A ジャンプ…W or SPACE",
        "緑ブロック出し(5個まで): 左クリック",
        "緑ブロック全消し: Q",
        "スタートの赤ブロックと水色ブロックに乗ると灰色ブロックが復活",
        "EACAPEで最初の画面に戻れます。",
    },
};

// Short enough for the same lines of the 640-pixel screen; the second title
// line keeps the original's indent.
inline constexpr Table kEnglish{
    "Aim: hop between red blocks, using green blocks as footholds",
    "　　 3 stages in all; when cleared, you return to this screen.",
    "Press Enter to start",
    "Nupureo",
    {
        "Move: D right, A left, W or SPACE jump",
        "Place a green block (up to 5): left click",
        "Remove all green blocks: Q",
        "Step on the red start or light-blue block to restore grey blocks",
        "ESCAPE takes you back to the title screen.",
    },
};

constexpr const Table& forLanguage(Language language) {
  return language == Language::English ? kEnglish : kJapanese;
}

}  // namespace texts
