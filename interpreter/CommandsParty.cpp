// The party-graphic command: members 1 (the player) to 6 (the fifth
// follower) take, lose, insert or remove graphics, and the party's settings.
#include <array>
#include <string>

#include "core/ErrorReport.h"
#include "core/Game_System.h"
#include "data/Game_VariablesReport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "map/Game_Player.h"

namespace {

// Position 1 is the player, and positions 2 to 6 map onto followers[0] to followers[4].
constexpr int32_t PARTY_MEMBERS = 6;

// Operations 0 to 2 need a position from 1 to 6; operations 1 to 3 need a graphic name.
enum PartyOperation : int32_t {
  PARTY_CLEAR_MEMBER = 0,
  PARTY_INSERT = 1,
  PARTY_SET = 2,
  PARTY_REMOVE_BY_NAME = 3,
  PARTY_SETTINGS = 4,
};

enum PartySetting : int32_t {
  PARTY_CLOSE_GAPS = 0,
  PARTY_CLEAR_ALL = 1,
  PARTY_GATHER = 2,
  PARTY_COPY_STEPS_ON = 3,
  PARTY_COPY_STEPS_OFF = 4,
  PARTY_HIDE = 5,
  PARTY_SHOW = 6,
  PARTY_SAVE_GRAPHICS = 7,
  PARTY_RESTORE_GRAPHICS = 8,
  PARTY_FOLLOW_ON = 9,
  PARTY_FOLLOW_OFF = 10,
};

// A name read from a variable that equals this text is read again, with the element first passed
// through GetNumber.
const std::string ERROR_TEXT = "<<ERROR>>";
const std::string COMPILED_BACKSLASH = "\x01\x02\x01";

Game_Character& Member(int32_t position) {
  // Callers keep position from 1 to 6, since followers is indexed with position - 2.
  return position == 1 ? static_cast<Game_Character&>(gPlayer) : gPlayer.followers[static_cast<size_t>(position - 2)];
}

std::array<Game_Character*, PARTY_MEMBERS> AllMembers() {
  // Pointers in position order, the player first.
  std::array<Game_Character*, PARTY_MEMBERS> members{};
  for (int32_t position = 1; position <= PARTY_MEMBERS; ++position) {
    members[static_cast<size_t>(position - 1)] = &Member(position);
  }
  return members;
}

// A compiled backslash and a doubled one both read as one backslash.
std::string WithPlainBackslashes(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size();) {
    // The compiled sequence is tested first, then a doubled backslash collapses. So a, two
    // backslashes, b becomes a, one backslash, b, and a lone backslash is copied as is.
    if (text.compare(i, COMPILED_BACKSLASH.size(), COMPILED_BACKSLASH) == 0) {
      result += '\\';
      i += COMPILED_BACKSLASH.size();
    } else if (text.compare(i, 2, "\\\\") == 0) {
      result += '\\';
      i += 2;
    } else {
      result += text[i++];
    }
  }
  return result;
}

void ApplySetting(int32_t setting) {
  const std::array<Game_Character*, PARTY_MEMBERS> members = AllMembers();
  switch (setting) {
    // Non-empty graphics move forward in order and the rest are emptied. A, empty, B, empty,
    // empty, C becomes A, B, C, empty, empty, empty.
    case PARTY_CLOSE_GAPS: {
      std::vector<std::string> names;
      for (Game_Character* member : members) {
        if (!member->graphicName.empty()) names.push_back(member->graphicName);
      }
      for (size_t i = 0; i < members.size(); ++i) members[i]->SetGraphic(i < names.size() ? names[i] : "");
      break;
    }
    case PARTY_CLEAR_ALL:
      for (Game_Character* member : members) member->SetGraphic("");
      break;
    case PARTY_GATHER: gPlayer.GatherParty(); break;
    case PARTY_COPY_STEPS_ON:
    case PARTY_COPY_STEPS_OFF:
      gPlayer.stepCopyMode = setting == PARTY_COPY_STEPS_ON;
      // The copied direction resets on both switching on and switching off.
      gPlayer.copiedStepDirection = 0;
      break;
    case PARTY_HIDE:
    case PARTY_SHOW:
      for (Game_Character* member : members) member->opacity = setting == PARTY_HIDE ? 0 : 255;
      break;
    case PARTY_SAVE_GRAPHICS:
      // All six names are saved, empty ones included, replacing the previous save.
      gSystem.savedPartyGraphics.clear();
      for (Game_Character* member : members) gSystem.savedPartyGraphics.push_back(member->graphicName);
      break;
    case PARTY_RESTORE_GRAPHICS:
      // Members whose saved entry is missing, as when nothing was saved, are left with no graphic.
      for (size_t i = 0; i < members.size(); ++i) {
        members[i]->SetGraphic(i < gSystem.savedPartyGraphics.size() ? gSystem.savedPartyGraphics[i] : "");
      }
      break;
    case PARTY_FOLLOW_ON:
    case PARTY_FOLLOW_OFF: gSystem.followersFollow = setting == PARTY_FOLLOW_ON; break;
    default: break;
  }
}

}  // namespace

// Refreshes every follower's shadow setting, checks the position and name the operation needs,
// then applies it. Errors are reported, and the command still returns true.
bool Game_Interpreter::ExecutePartyGraphic() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t packed = line.ints.Get(1);
  const int32_t operation = PartyOperationOf(packed);
  // Every follower's sprite applies its shadow again.
  for (Game_Character& follower : gPlayer.followers) {
    follower.appliedShadow = -1;
    // Byte 0 is made to exist before it takes the player's shadow number, cut to 8 bits.
    if (follower.extraBytes.empty()) follower.extraBytes.push_back(0);
    follower.extraBytes[0] = static_cast<uint8_t>(gSystem.playerShadowNumber);
  }
  int32_t position = 0;
  // Only these operations read a position, so a settings command with a bad element 2 raises no
  // error.
  if (operation <= PARTY_SET) {
    position = GetNumber(line.ints.Get(2));
    if (position < 1) {
      ReportErrorAt(Translated(u"キャラ操作エラー：「0」人目以下の値が指定されました"),
                    Translated(u"この指定は「1」人目以上でなければなりません"), ErrorLocation());
      return true;
    }
    if (position > PARTY_MEMBERS) {
      ReportErrorAt(Translated(u"キャラ操作エラー：「7」人目以上の値が指定されました"),
                    Translated(u"この指定は「6」人目以下でなければなりません"), ErrorLocation());
      return true;
    }
  }
  std::string name;
  if (operation >= PARTY_INSERT && operation <= PARTY_REMOVE_BY_NAME) {
    if (IsPartyNameIndirect(packed)) {
      name = GetString(line.ints.Get(3));
      // A name equal to the error text is read again, with element 3 first passed through
      // GetNumber.
      if (name == ERROR_TEXT) name = GetString(GetNumber(line.ints.Get(3)));
    } else if (!line.strings.empty()) {
      name = line.strings[0];
    }
    name = WithPlainBackslashes(name);
  }
  switch (operation) {
    case PARTY_CLEAR_MEMBER: Member(position).SetGraphic(""); break;
    case PARTY_INSERT:
      // Shifts from the end down to position + 1, so the sixth graphic is lost. Inserting at 2
      // moves 5 to 6, 4 to 5, 3 to 4 and 2 to 3, then sets 2.
      for (int32_t member = PARTY_MEMBERS; member > position; --member) {
        Member(member).SetGraphic(Member(member - 1).graphicName);
      }
      Member(position).SetGraphic(name);
      break;
    case PARTY_SET: Member(position).SetGraphic(name); break;
    case PARTY_REMOVE_BY_NAME:
      // Every member with that graphic is cleared, leaving gaps in place.
      for (Game_Character* member : AllMembers()) {
        if (member->graphicName == name) member->SetGraphic("");
      }
      break;
    case PARTY_SETTINGS: ApplySetting(PartySettingOf(packed)); break;
    default: break;
  }
  return true;
}
