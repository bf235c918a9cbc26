// Sound commands: play, preload and release music, background sound and
// effects by System DB number or by file name, all through the sound manager;
// and the retired synthetic-voice command, which only says so.
#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "presentation/CompiledText.h"
#include "presentation/SoundManager.h"

namespace {

// SoundWordOf reads the operation, mode and kind from the packed ints[1].
enum SoundOperation : int32_t { SOUND_PLAY = 0, SOUND_PRELOAD = 1, SOUND_RELEASE = 2, SOUND_RELEASE_ALL = 3 };
enum SoundNumberMode : int32_t { SOUND_BY_PACKED_NUMBER = 0, SOUND_BY_VALUE = 1, SOUND_BY_FILE = 2 };

// -2: the command does nothing with the number.
constexpr int32_t SOUND_NOTHING = -2;

// A volume or tempo of 0 stands for 100 percent, and any other value passes unchanged.
int32_t PercentOr100(int32_t percent) { return percent == 0 ? 100 : percent; }

}  // namespace

// The number starts as SOUND_STOP and is then set by the mode. It is either the packed number, a
// value or variable in ints[3], or what PlayFile returns for a file name. ints[2] is the fade, and
// ints[4], when present, is the start position.
bool Game_Interpreter::ExecuteSound() {
  const Game_EventCommand& line = *currentCommand;
  const SoundWord packing = SoundWordOf(line.ints.Get(1));
  const int32_t fade = GetNumber(line.ints.Get(2));
  const int32_t startPosition = line.ints.size() >= 5 ? GetNumber(line.ints.Get(4)) : 0;
  int32_t number = SOUND_STOP;
  if (packing.mode == SOUND_BY_PACKED_NUMBER) number = packing.packedNumber;
  if (packing.mode == SOUND_BY_VALUE) {
    number = GetNumber(line.ints.Get(3));
    // Releasing SOUND_STOP by value ends the command without calling the sound manager.
    if (packing.operation == SOUND_RELEASE && number == SOUND_STOP) return true;
  }
  if (packing.mode == SOUND_BY_FILE) {
    const std::string name = RestoreEscapeText(CompileEventText(*this, line.strings.empty() ? "" : line.strings[0]));
    // Effects take no start value. Other kinds read it from ints[7] through GetNumber.
    const int32_t startValue = packing.kind == SOUND_KIND_SE ? 0 : GetNumber(line.ints.Get(7));
    const int32_t volume = PercentOr100(GetNumber(line.ints.Get(5)));
    const int32_t tempo = PercentOr100(GetNumber(line.ints.Get(6)));
    number = gSoundManager.PlayFile(packing.kind, fade, startValue, volume, tempo, startPosition, name);
    // A file with nothing to play ends the command. Otherwise the operation below acts on the
    // number that PlayFile returned.
    if (number == SOUND_FILE_NOTHING_TO_PLAY) return true;
  }
  switch (packing.operation) {
    case SOUND_PLAY:
      // SOUND_NOTHING skips play and preload, but release is called with any number.
      if (number != SOUND_NOTHING) {
        // ints[7] becomes a channel only for effects on lines of eight or more integers. Otherwise
        // the channel is -1.
        const bool hasChannel = line.ints.size() >= 8 && packing.kind == SOUND_KIND_SE;
        gSoundManager.Play(packing.kind, number, fade, startPosition, hasChannel ? GetNumber(line.ints.Get(7)) : -1);
      }
      break;
    case SOUND_PRELOAD:
      if (number != SOUND_NOTHING) gSoundManager.Preload(packing.kind, number);
      break;
    case SOUND_RELEASE: gSoundManager.Release(packing.kind, number); break;
    // ReleaseAll ignores the number and is always given false.
    case SOUND_RELEASE_ALL: gSoundManager.ReleaseAll(false); break;
    default: break;
  }
  return true;
}

// Both texts go through the message catalogue before the report. The command returns true, so the
// interpreter goes on to the next line.
bool Game_Interpreter::ExecuteSynthVoice() {
  // Expected: the command was retired by the editor; it reports every time.
  const std::string message = MessageCatalogue::Translate(
      u"【合成音声】＜エラー＞ KIVO RPGエディターVer2.00より、合成音声機能は使用できなくなりました。");
  const std::string location = MessageCatalogue::Translate(u"この処理は実行されません。");
  ReportErrorAt(message, location, ErrorLocation());
  return true;
}
