// Screen commands: the colour tone and the flash of the whole screen, screen
// transitions (set, prepare, execute), and the effect command over pictures,
// one character, the map view with the screen filters, and the screen mask.
#include <algorithm>

#include "catalogue/MessageCatalogue.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/Game_SceneStateDatabase.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/PictureWatchTrace.h"
#include "map/Game_Character.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/Saturating.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_Pictures.h"
#include "presentation/Game_ScreenMask.h"
#include "presentation/ScreenCapture.h"
#include "presentation/ScreenEffects.h"
#include "presentation/ScreenTransition.h"

namespace {

// Only bit 24 of the packed word in ints[1] is tested here. When it is set, ExecuteScreenColor
// starts a flash instead of a tone change.
constexpr int32_t SCREEN_COLOR_FLASH_BIT = 1 << 24;

// EffectTargetOf reads this target from ints[1]. ExecuteEffect does nothing for any other value.
enum EffectTarget : int32_t {
  EFFECT_TARGET_PICTURES = 0,
  EFFECT_TARGET_CHARACTER = 1,
  EFFECT_TARGET_SCREEN = 2,
  EFFECT_TARGET_MASK = 3,
};

// These are the kinds for a character target. Kinds 0..8, 50 and 51 are handled, and any other
// kind does nothing.
enum CharacterEffect : int32_t {
  CHARACTER_EFFECT_TONE = 0,
  CHARACTER_EFFECT_SHAKE = 1,
  CHARACTER_EFFECT_FLASH = 2,
  CHARACTER_EFFECT_FLASH_OTHER = 3,
  CHARACTER_EFFECT_OPACITY = 4,
  CHARACTER_EFFECT_FIXED_FRAME = 5,
  CHARACTER_EFFECT_HEIGHT = 6,
  CHARACTER_EFFECT_PIXEL_MOVE = 7,
  CHARACTER_EFFECT_ANIMATE_ALWAYS = 8,
  CHARACTER_EFFECT_GRAPHIC = 50,
  CHARACTER_EFFECT_OVERLAY = 51,
};

// These are the kinds for the screen target. Kinds below 10 other than 0 are ignored.
enum ScreenEffect : int32_t {
  SCREEN_EFFECT_ZOOM = 0,
  SCREEN_EFFECT_FILTERS_OFF = 10,
  SCREEN_EFFECT_FILTER_FIRST = 11,  // 11, 12, 13, 16, 17, 18: filter kinds 1, 2, 3, 6, 7, 8
};

// Kinds 1 and 2 are added to PICTURE_CODE_MASK_BASE, and kinds 5 and 6 become stamp modes 0 and 1.
enum MaskEffect : int32_t {
  MASK_EFFECT_CLEAR = 0,
  MASK_EFFECT_PICTURES_ON = 1,
  MASK_EFFECT_PICTURES_OFF = 2,
  MASK_EFFECT_FILL_OPEN = 3,
  MASK_EFFECT_FILL_CLOSED = 4,
  MASK_EFFECT_STAMP_AND = 5,
  MASK_EFFECT_STAMP_OR = 6,
  MASK_EFFECT_CHARACTERS_ON = 7,
  MASK_EFFECT_CHARACTERS_OFF = 8,
  MASK_EFFECT_MAP_ON = 9,
  MASK_EFFECT_MAP_OFF = 10,
};

// The picture codes that switch the use of the mask: 1000 + the mask effect.
constexpr int32_t PICTURE_CODE_MASK_BASE = 1000;
// This equals PICTURE_CODE_MASK_BASE + MASK_EFFECT_PICTURES_OFF. It is the code that the mask
// clear sends over the whole picture range.
constexpr int32_t PICTURE_CODE_MASK_OFF = 1002;

// A percentage of 0..200 as a tone or flash channel: 0 -> -255, 100 -> 0, 200 -> 255.
// Wider than 32 bits, so that no value from a variable overflows.
int32_t ChannelOfPercent(int32_t percent) { return SaturateToInt32((int64_t{percent} - 100) * 255 / 100); }

// Kinds 14 and 15 fall outside both spans, so ApplyScreenEffect ignores them.
bool IsScreenFilterEffect(int32_t kind) { return (kind >= 11 && kind <= 13) || (kind >= 16 && kind <= 18); }

}  // namespace

// ints[2] gives the frame count for both the flash and the tone change. Each percentage passes
// through ChannelOfPercent, so 150 becomes (50 * 255) / 100 = 127 after integer division truncates
// 127.5.
bool Game_Interpreter::ExecuteScreenColor() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t packed = line.ints.Get(1);
  const int32_t frames = GetNumber(line.ints.Get(2));
  int32_t percents[3];
  // Lines with four or more integers read each percentage as a value or variable through
  // GetNumber. Shorter lines take all three from the packed ints[1].
  if (line.ints.size() >= 4) {
    for (int i = 0; i < 3; ++i) percents[i] = GetNumber(line.ints.Get(3 + i));
  } else {
    for (int i = 0; i < 3; ++i) percents[i] = ColorPercentOf(packed, i);
  }
  const int32_t red = ChannelOfPercent(percents[0]);
  const int32_t green = ChannelOfPercent(percents[1]);
  const int32_t blue = ChannelOfPercent(percents[2]);
  if ((packed & SCREEN_COLOR_FLASH_BIT) != 0) {
    StartScreenFlash(gSystem, red, green, blue, frames);
  } else {
    StartToneChange(gSystem, red, green, blue, frames);
  }
  return true;
}

// The number in ints[1] is taken as written, not through GetNumber. The frames come from ints[3]
// when the line has it, otherwise from the packed ints[2]. The three values are stored in gSystem,
// and SetTransitionImage gets the option only as a flag (non-zero is true).
bool Game_Interpreter::ExecuteSetTransition() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t number = line.ints.Get(1);
  const int32_t packed = line.ints.Get(2);
  const int32_t frames = line.ints.size() >= 4 ? GetNumber(line.ints.Get(3)) : TransitionFramesOf(packed);
  const uint8_t option = TransitionOptionOf(packed);
  gSystem.transitionNumber = number;
  gSystem.transitionFrames = frames;
  gSystem.transitionOption = option;
  SetTransitionImage(gSceneState, number, frames, option != 0);
  return true;
}

// Prepare and execute are separate commands on gSceneState. Each returns its call's result as the
// command's result, unlike the other commands in this file, which always return true.
bool Game_Interpreter::ExecuteTransitionPrepare() { return PrepareTransition(gSceneState); }

bool Game_Interpreter::ExecuteTransitionExecute() { return StartTransition(gSceneState); }

// ints[1] is split into a target and a kind. Each Apply method reads its other operands from
// currentCommand itself. The command returns true even for an unknown target.
bool Game_Interpreter::ExecuteEffect() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t packed = line.ints.Get(1);
  const int32_t target = EffectTargetOf(packed);
  const int32_t kind = EffectKindOf(packed);
  switch (target) {
    case EFFECT_TARGET_PICTURES: ApplyPictureEffect(kind); break;
    case EFFECT_TARGET_CHARACTER: ApplyCharacterEffect(kind); break;
    case EFFECT_TARGET_SCREEN: ApplyScreenEffect(kind); break;
    case EFFECT_TARGET_MASK: ApplyMaskEffect(kind); break;
    default: break;
  }
  return true;
}

// ints[3] and ints[4] give the picture range in either order, so 8 and 3 become 3..8. ints[5..7]
// are the effect's three values and ints[2] is passed last, all through GetNumber. The watch trace
// records the same range.
void Game_Interpreter::ApplyPictureEffect(int32_t kind) {
  const Game_EventCommand& line = *currentCommand;
  const int32_t a = GetNumber(line.ints.Get(3));
  const int32_t b = GetNumber(line.ints.Get(4));
  gPictures.ApplyEffectRange(std::min(a, b), std::max(a, b), kind, GetNumber(line.ints.Get(5)),
                             GetNumber(line.ints.Get(6)), GetNumber(line.ints.Get(7)), GetNumber(line.ints.Get(2)));
  AppendPictureWatchTrace(std::min(a, b), std::max(a, b), u"Effect", 0);
}

// ints[3] names the character and is passed as written. When GetCharacter finds no character,
// nothing happens. The lambdas read their operands only in the cases that use them.
void Game_Interpreter::ApplyCharacterEffect(int32_t kind) {
  const Game_EventCommand& line = *currentCommand;
  Game_Character* character = GetCharacter(line.ints.Get(3));
  if (character == nullptr) return;
  const auto frames = [&] { return GetNumber(line.ints.Get(2)); };
  const auto value = [&](size_t index) { return GetNumber(line.ints.Get(index)); };
  // Tone and flash colours: each channel -100..100, packed with 100 added.
  const auto packedColour = [&] {
    // ints[5] ends in the highest of the three bytes. For example, -100, 0 and 100 become 0, 100
    // and 200, packed as 0x0064C8. Values past ±100 are clamped first.
    uint32_t colour = 0;
    for (size_t index = 5; index <= 7; ++index) {
      colour = colour << 8 | static_cast<uint32_t>(std::clamp(value(index), -100, 100) + 100);
    }
    return colour;
  };
  switch (kind) {
    case CHARACTER_EFFECT_TONE: character->SetColorTone(packedColour(), frames()); break;
    case CHARACTER_EFFECT_SHAKE: character->StartShake(value(5), value(6), value(7), frames()); break;
    case CHARACTER_EFFECT_FLASH:
    case CHARACTER_EFFECT_FLASH_OTHER:
      // FLASH gives mode 0 and FLASH_OTHER gives mode 1.
      character->StartFlash(packedColour(), kind - CHARACTER_EFFECT_FLASH, frames());
      break;
    case CHARACTER_EFFECT_OPACITY: character->ChangeOpacityOffset(value(5), frames()); break;
    case CHARACTER_EFFECT_FIXED_FRAME: character->fixedFrame = value(5); break;
    case CHARACTER_EFFECT_HEIGHT: character->heightOffset = value(5); break;
    case CHARACTER_EFFECT_PIXEL_MOVE: character->MoveByPixels(value(5), value(6)); break;
    // This is read from ints[5] as written, not through GetNumber, and clamped so that any value
    // becomes 0 or 1.
    case CHARACTER_EFFECT_ANIMATE_ALWAYS: character->animateAlways = std::clamp(line.ints.Get(5), 0, 1); break;
    // The graphic name is the line's first string, fully compiled.
    case CHARACTER_EFFECT_GRAPHIC: character->SetGraphic(CompiledFirstString(false)); break;
    case CHARACTER_EFFECT_OVERLAY: character->SetOverlayGraphic(CompiledFirstString(false), value(5)); break;
    default: break;
  }
}

// Every branch takes its frame count from ints[2], passed last.
void Game_Interpreter::ApplyScreenEffect(int32_t kind) {
  const Game_EventCommand& line = *currentCommand;
  if (kind == SCREEN_EFFECT_ZOOM) {
    const int32_t percent = GetNumber(line.ints.Get(7));
    // A percent of 0 or below becomes 1, so the zoom is given a positive percent. ints[5] and
    // ints[6] go first.
    gMap.StartZoom(GetNumber(line.ints.Get(5)), GetNumber(line.ints.Get(6)), percent > 0 ? percent : 1,
                   GetNumber(line.ints.Get(2)));
  } else if (kind == SCREEN_EFFECT_FILTERS_OFF) {
    // Filter number -1 with all values zero turns the filters off.
    SetScreenFilter(gSystem, gScreenCaptureState, -1, 0, 0, 0, 0);
  } else if (IsScreenFilterEffect(kind)) {
    // kind - 10 gives the filter number, so 16 becomes 6.
    SetScreenFilter(gSystem, gScreenCaptureState, kind - 10, GetNumber(line.ints.Get(5)), GetNumber(line.ints.Get(6)),
                    GetNumber(line.ints.Get(7)), GetNumber(line.ints.Get(2)));
  }
}

void Game_Interpreter::ApplyMaskEffect(int32_t kind) {
  const Game_EventCommand& line = *currentCommand;
  switch (kind) {
    case MASK_EFFECT_CLEAR:
      // Every picture in -2147483647..2147483646 gets the mask-off code before the mask itself is
      // cleared.
      gPictures.ApplyEffectRange(-2147483647, 2147483646, PICTURE_CODE_MASK_OFF, 0, 0, 0, 0);
      gScreenMask.Clear();
      break;
    case MASK_EFFECT_PICTURES_ON:
    case MASK_EFFECT_PICTURES_OFF: {
      const int32_t a = GetNumber(line.ints.Get(3));
      const int32_t b = GetNumber(line.ints.Get(4));
      // Kind 1 becomes picture code 1001 and kind 2 becomes 1002. The range and operands are read
      // as in ApplyPictureEffect.
      gPictures.ApplyEffectRange(std::min(a, b), std::max(a, b), PICTURE_CODE_MASK_BASE + kind,
                                 GetNumber(line.ints.Get(5)), GetNumber(line.ints.Get(6)), GetNumber(line.ints.Get(7)),
                                 GetNumber(line.ints.Get(2)));
      break;
    }
    // Fill 0 opens the whole mask, and fill 1 closes it.
    case MASK_EFFECT_FILL_OPEN: gScreenMask.Fill(0); break;
    case MASK_EFFECT_FILL_CLOSED: gScreenMask.Fill(1); break;
    case MASK_EFFECT_STAMP_AND:
    case MASK_EFFECT_STAMP_OR:
      // Kind 5 gives mode 0 and kind 6 gives mode 1. ints[7] is passed as written, and the image
      // name is compiled with substitutions only.
      gScreenMask.DrawMaskImage(GetNumber(line.ints.Get(5)), GetNumber(line.ints.Get(6)), kind - MASK_EFFECT_STAMP_AND,
                                line.ints.Get(7), CompiledFirstString(true));
      break;
    case MASK_EFFECT_CHARACTERS_ON:
    // SetCharactersUseMask reads the character range from ints[3] and ints[4] itself.
    case MASK_EFFECT_CHARACTERS_OFF: SetCharactersUseMask(kind == MASK_EFFECT_CHARACTERS_ON ? 1 : 0); break;
    case MASK_EFFECT_MAP_ON: gSystem.mapUsesMask = 1; break;
    case MASK_EFFECT_MAP_OFF: gSystem.mapUsesMask = 0; break;
    default: break;
  }
}

// The characters whose references lie in the range of ints[3] and ints[4]:
// party members (-3 for the first down to -7 for the fifth), the player (-2),
// this event (-1) and map events by id.
void Game_Interpreter::SetCharactersUseMask(uint8_t use) {
  const Game_EventCommand& line = *currentCommand;
  const int32_t first = GetNumber(line.ints.Get(3));
  const int32_t second = GetNumber(line.ints.Get(4));
  const int32_t a = std::min(first, second);
  const int32_t b = std::max(first, second);
  // The followers' references count down from CHARACTER_ID_FIRST_FOLLOWER, one per member. Only
  // the members whose reference lies in a..b are set.
  for (int32_t member = 0; member < CHARACTER_FOLLOWER_COUNT; ++member) {
    const int32_t reference = CHARACTER_ID_FIRST_FOLLOWER - member;
    if (reference >= a && reference <= b) gPlayer.GetFollower(member)->useScreenMask = use;
  }
  // The player is reached only by a range that starts below -1 and reaches CHARACTER_ID_PLAYER.
  if (a < -1 && b >= CHARACTER_ID_PLAYER) gPlayer.useScreenMask = use;
  // A reference of -1 stands for the event running this interpreter. It is skipped when eventId is
  // -1 or when the map has no event with that id.
  if (a <= -1 && b >= -1 && eventId != -1) {
    if (Game_Event* own = gMap.FindEvent(eventId)) own->useScreenMask = use;
  }
  // Map events match by their own ids, so the running event may be set here a second time.
  for (Game_Event& event : gMap.events) {
    if (event.id >= a && event.id <= b) event.useScreenMask = use;
  }
}

// The line's first string is compiled with this interpreter's text options. A line without strings
// compiles an empty text. substitutionsOnly is passed straight into the options.
std::string Game_Interpreter::CompiledFirstString(bool substitutionsOnly) {
  const Game_EventCommand& line = *currentCommand;
  TextCompileOptions options = EventTextOptions(*this);
  options.substitutionsOnly = substitutionsOnly;
  return CompileTextCodes(options, line.strings.empty() ? "" : line.strings[0]);
}
