/*
 * Asks fontconfig for a font in two rounds: first by each preferred family name, then through a
 * list sorted by closeness to a general Japanese fixed-pitch pattern. In both rounds a face must
 * pass coversJapanese and have a file path before it is returned. The error text is set only when
 * the configuration fails to load or both rounds come up empty.
 */
#include "platform/os/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Both spellings are needed: the second has full-width letters, which a comparison that ignores
// only case does not equate with the first.
const char* const kPreferredFamilies[] = {"MS Gothic", "ＭＳ ゴシック"};
const char* const kFallbackPattern = ":lang=ja:spacing=mono";
// Kana and kanji from the game's own texts: a face without them would draw boxes.
const FcChar32 kMustHave[] = {0x30CC /* ヌ */, 0x76EE /* 目 */, 0x3001 /* 、 */};

bool coversJapanese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  // The character set still belongs to the pattern, so it is not destroyed here.
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (FcChar32 c : kMustHave)
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

bool hasFamily(FcPattern* font, const char* family) {
  FcChar8* name = nullptr;
  // A font may list several family names, for instance one per language; the loop ends at the
  // first index that has none.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  return false;
}

// Copies the strings out, since fontconfig's pointers die with the pattern. Without a file the
// path stays empty, and findGameFont goes on to the next candidate.
FontFile describe(FcPattern* font) {
  FontFile out;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return out;
  out.path = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
    out.family = reinterpret_cast<const char*>(family);
  out.remedy =
      "reinstall the package that holds it (for IPAGothic: sudo apt install --reinstall "
      "fonts-ipafont-gothic)";
  return out;
}

// Takes ownership of the raw pattern. Both substitutions have to run before FcFontMatch or
// FcFontSort, which expect a pattern filled in this way.
Pattern prepared(FcConfig* config, FcPattern* pattern) {
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return Pattern(pattern);
}

}  // namespace

FontFile findGameFont(std::string& error) {
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) {
    error = "fontconfig could not load its configuration";
    return {};
  }

  // fontconfig always answers with some font, so the family must be checked.
  for (const char* family : kPreferredFamilies) {
    FcPattern* raw = FcPatternCreate();
    FcPatternAddString(raw, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    Pattern pattern = prepared(config.get(), raw);
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
    if (match && hasFamily(match.get(), family) && coversJapanese(match.get())) {
      FontFile found = describe(match.get());
      if (!found.path.empty()) return found;
    }
  }

  Pattern pattern = prepared(config.get(), FcNameParse(reinterpret_cast<const FcChar8*>(kFallbackPattern)));
  FcResult result = FcResultNoMatch;
  // The pattern orders the fonts rather than filtering them, so the first one that passes the
  // checks below is the closest. FcFalse keeps fonts that add no new characters to those before
  // them.
  std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
      FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
  if (sorted) {
    for (int i = 0; i < sorted->nfont; ++i) {
      // This makes a new pattern that is ours to destroy; the entries of the sorted set stay the
      // set's own.
      Pattern font(FcFontRenderPrepare(config.get(), pattern.get(), sorted->fonts[i]));
      if (!font || !coversJapanese(font.get())) continue;
      FontFile found = describe(font.get());
      if (!found.path.empty()) return found;
    }
  }

  error =
      "no Japanese font found: the game draws its texts in \"MS Gothic\" or, without it, any fixed-pitch "
      "Japanese gothic face (fontconfig pattern \":lang=ja:spacing=mono\" with kana and kanji). "
      "Debian's package fonts-ipafont-gothic provides one (IPAGothic).";
  return {};
}

}  // namespace platform
