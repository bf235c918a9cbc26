// System strings (IDs 9900000 and up): numbered texts of the live game,
// whatever store is asked. A number without a read gives the empty text, one
// without a write ignores it.
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/KeyConfig.h"
#include "core/text/Clipboard.h"
#include "core/text/TextConvert.h"
#include "data/Game_Variables.h"
#include "data/SystemStrings.h"
#include "data/SystemValueLinks.h"
#include "data/SystemValues.h"
#include "data/VariableIds.h"
#include "platform/PlatformSystem.h"

// Text of number 51, read and written as is, with no side effect.
std::string gSystemStringFree;
// The text last written to the clipboard number; reads return it while clipboard use is off, and
// while it is non-empty the start marker is never returned.
std::string gClipboardTextSet;

namespace {

// Written to the scene's title request after number 60 changes.
constexpr int32_t TITLE_UPDATE_CAPTION = -10;
// Numbers 62 to 65 reach font slots 0 to 3 and number 67 reaches slot 4; number 66 matches no
// case, so it reads empty and ignores writes.
constexpr int32_t FONT_FACE_FIRST = 62;
constexpr int32_t FONT_FACE_DEFAULT = 67;
constexpr int32_t FONT_FACE_DEFAULT_SLOT = 4;
constexpr int32_t CHOICE_TEXT_FIRST = 40;
constexpr const char* NOT_FOUND = "<<NotFound>>";

// The clipboard question is asked once per run; a No denies every later read.
bool gClipboardQuestionPending = true;
// Set only by a non-Yes answer and cleared only by ResetClipboardQuestion.
bool gClipboardDenied = false;

// Any link in the installed set may be null, so each use checks it first.
const SystemValueLinks& Links() { return SystemValueLinksInstalled(); }

// Party member 0 the hero, 1 to 5 the followers: the information ID of
// their graphic field.
int32_t GraphicInfoId(int32_t n) { return VAR_ID_PARTY_INFO_BASE + (n - SYSTEM_STRING_HERO_GRAPHIC) * 10 + 9; }

// A slot past the name list, negative ones included once cast, gives the empty text; a state of -1
// marks a face that is named but missing.
std::string FontFaceName(int32_t slot) {
  if (static_cast<size_t>(slot) >= gSystem.fontFaceNames.size()) return std::string();
  if (static_cast<size_t>(slot) < gSystem.fontFaceState.size() && gSystem.fontFaceState[slot] == -1) return NOT_FOUND;
  return gSystem.fontFaceNames[slot];
}

// Without an installed font link the write is dropped.
void SetFontFaceSlot(int32_t slot, const std::string& name) {
  if (Links().setFontFace != nullptr) Links().setFontFace(slot, name);
}

// The pending flag is cleared before asking, so the question comes at most once until
// ResetClipboardQuestion.
void AskClipboardConsent() {
  gClipboardQuestionPending = false;
  const std::string caption = MessageCatalogue::Translate(u"確認");
  const std::string question = MessageCatalogue::Translate(
      u"ゲーム側がクリップボード情報を要求しています。\r\n\r\nクリップボード情報を送信しても問題ありませんか？\r\n"
      u"「いいえ」にするとこのプレイ中はクリップボード情報を渡しません。");
  // Unasked consent is no consent: a run without a display answers No.
  const PlatformMessageBoxAnswer answer =
      PlatformMessageBox(caption, question, PLATFORM_MESSAGE_BOX_YES_NO, true, PLATFORM_ANSWER_NO);
  // Any answer but Yes, including the default No, denies.
  if (answer != PLATFORM_ANSWER_YES) gClipboardDenied = true;
}

// Order matters: with clipboard use off the real clipboard is never touched, and test play never
// asks; an unchanged clipboard with nothing written yields the start marker even when denied, and
// the first other read clears the start copy so the marker never returns.
std::string ReadClipboard() {
  if (gGameSettings.ClipBoard_Use <= 0) return gClipboardTextSet;
  if (gTestPlay == 0 && gClipboardQuestionPending) AskClipboardConsent();
  const std::string current = WideToUtf8(GetClipboardText().c_str());
  if (!gClipboardAtStart.empty() && current == gClipboardAtStart && gClipboardTextSet.empty()) {
    return "<<StartClipBoard>>";
  }
  if (gClipboardDenied) return "<<AccessDenied>>";
  gClipboardAtStart.clear();
  return current;
}

void ReplaceEverywhere(std::string& text, const std::string& from, const std::string& to) {
  // Each search restarts at the front, so text made by a replacement can match again: "a///b" with
  // "//" to "/" becomes "a//b", then "a/b".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from)) text.replace(at, from.size(), to);
}

}  // namespace

// The three-byte sequence becomes a slash before doubled slashes collapse, so a sequence next to a
// slash still leaves a single one.
std::string CleanGraphicPath(std::string path) {
  ReplaceEverywhere(path, std::string("\x01\x02\x01"), "/");
  ReplaceEverywhere(path, "//", "/");
  return path;
}

// The next clipboard read asks again.
void ResetClipboardQuestion() {
  gClipboardQuestionPending = true;
  gClipboardDenied = false;
}

std::string Game_Variables::GetSystemString(int32_t n) {
  // Numbers 1 to 3 pass true and 4 to 6 pass false; each group maps onto key slots from 0 by
  // remainder.
  if (n >= 1 && n <= 6) return GetKeyConfigText((n - 1) % KEY_SLOT_COUNT, n <= 3);
  // Inclusive range: the hero and every follower; a failed lookup reads empty.
  if (n >= SYSTEM_STRING_HERO_GRAPHIC && n <= SYSTEM_STRING_HERO_GRAPHIC + SYSTEM_FOLLOWER_COUNT) {
    std::string name;
    return GetCharacterGraphicName(GraphicInfoId(n), name) ? name : std::string();
  }
  if (n >= CHOICE_TEXT_FIRST && n < CHOICE_TEXT_FIRST + SCENE_CHOICE_TEXT_COUNT) {
    return gSceneState.choiceTexts[n - CHOICE_TEXT_FIRST];
  }
  if (n >= FONT_FACE_FIRST && n < FONT_FACE_FIRST + FONT_FACE_DEFAULT_SLOT) return FontFaceName(n - FONT_FACE_FIRST);
  switch (n) {
    case SYSTEM_STRING_PROXY: return gGameSettings.Proxy;
    case SYSTEM_STRING_PROXY_PORT: return gGameSettings.ProxyPort;
    case 25: return gSceneState.lastMessageText;
    case 26: return gSystem.messagePrefixText;
    case 27: return gSystem.messageSuffixText;
    case 30: return gSystem.systemTextA;
    case 31: return gSystem.systemTextB;
    case 33: return gSystem.bgmFileName;
    case 34: return gSystem.bgsFileName;
    case 51: return gSystemStringFree;
    case 52: return gDataFolderName;
    case 54: return gLastErrorText;
    case 55: return Links().runningCallTrace != nullptr ? Links().runningCallTrace() : std::string();
    case SYSTEM_STRING_CLIPBOARD: return ReadClipboard();
    case 60: return gSystem.systemTextLong;
    case FONT_FACE_DEFAULT: return FontFaceName(FONT_FACE_DEFAULT_SLOT);
    default: return std::string();
  }
}

// Numbers with a read here but no case below (key texts, choice texts, 25, 33, 34, 52, 54, 55)
// ignore writes.
void Game_Variables::SetSystemString(int32_t n, const std::string& text) {
  if (n >= SYSTEM_STRING_HERO_GRAPHIC && n <= SYSTEM_STRING_HERO_GRAPHIC + SYSTEM_FOLLOWER_COUNT) {
    // The path is cleaned before it is stored, so later reads give the cleaned form.
    SetCharacterGraphicName(GraphicInfoId(n), CleanGraphicPath(text));
    return;
  }
  if (n >= FONT_FACE_FIRST && n < FONT_FACE_FIRST + FONT_FACE_DEFAULT_SLOT) {
    SetFontFaceSlot(n - FONT_FACE_FIRST, text);
    return;
  }
  switch (n) {
    case SYSTEM_STRING_PROXY: gGameSettings.Proxy = CleanProxyText(text); break;
    case SYSTEM_STRING_PROXY_PORT: gGameSettings.ProxyPort = CleanProxyText(text); break;
    case 26: gSystem.messagePrefixText = text; break;
    case 27: gSystem.messageSuffixText = text; break;
    case 30:
      gSystem.systemTextA = text;
      // The change flag makes the scene pick up the new distant view; 31 does the same for the
      // fog.
      gSceneState.requests.distantViewChanged = true;
      break;
    case 31:
      gSystem.systemTextB = text;
      gSceneState.requests.fogChanged = true;
      break;
    case 51: gSystemStringFree = text; break;
    case SYSTEM_STRING_CLIPBOARD:
      // Kept even with clipboard use off, so reads still return the written text.
      gClipboardTextSet = text;
      if (gGameSettings.ClipBoard_Use >= 1) SetClipboardText(text.c_str());
      break;
    case 60:
      gSystem.systemTextLong = text;
      gSceneState.requests.titleMode = TITLE_UPDATE_CAPTION;
      break;
    case FONT_FACE_DEFAULT: SetFontFaceSlot(FONT_FACE_DEFAULT_SLOT, text); break;
    default: break;
  }
}
