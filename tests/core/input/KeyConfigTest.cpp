/*
 * Checks how a KeyConfig maps its three slots to keyboard codes and pad masks, how out-of-range
 * values are refused and reported, how codes turn into key names in either message language, and
 * how the pressed-key queries read the polled input. A keyboard code is the scan code plus 100, so
 * Z (scan 44) is 144. Pad code 300+n names button n for n from 1 to 15 and is stored as the mask
 * 16 shifted left by n−1, so 301 is 16, 307 is 1024 and 310 is 8192.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/input/KeyConfig.h"

namespace {

struct SetCase {
  int32_t code;
  int32_t slot;
  bool keyboard;
  KeyConfig expected;
};

// Builds an expected config, with the three keyboard codes first and then the three pad masks.
KeyConfig Config(int32_t k0, int32_t k1, int32_t k2, int32_t p0, int32_t p1, int32_t p2) {
  KeyConfig config;
  config.keyboardCodes[0] = k0;
  config.keyboardCodes[1] = k1;
  config.keyboardCodes[2] = k2;
  config.padMasks[0] = p0;
  config.padMasks[1] = p1;
  config.padMasks[2] = p2;
  return config;
}

TEST(KeyConfig, ReassigningSwapsWithTheSlotThatHeldTheValue) {
  // Each case starts from the defaults 144,145,146 and 16,32,64. Writing 145 to slot 0 moves slot
  // 0's old 144 into slot 1, where 145 was. Writing 144 to slot 0 changes nothing. Writing 300 to
  // slot 1 simply replaces 145, because no slot held 300.
  const SetCase cases[] = {
      {145, 0, true, Config(145, 144, 146, 16, 32, 64)},
      {146, 0, true, Config(146, 145, 144, 16, 32, 64)},
      {144, 0, true, Config(144, 145, 146, 16, 32, 64)},
      {300, 1, true, Config(144, 300, 146, 16, 32, 64)},
      {302, 0, false, Config(144, 145, 146, 32, 16, 64)},
      {318, 2, false, Config(144, 145, 146, 16, 32, 1024)},  // second name of button 7
      {319, 0, false, Config(144, 145, 146, 8192, 32, 64)},  // second name of button 10
      {316, 0, false, Config(144, 145, 146, 524288, 32, 64)},
      {320, 0, false, Config(144, 145, 146, 4194304, 32, 64)},
      // Out of range, or a slot no caller passes: unchanged.
      {99, 0, true, Config(144, 145, 146, 16, 32, 64)},
      {356, 0, true, Config(144, 145, 146, 16, 32, 64)},
      {300, 0, false, Config(144, 145, 146, 16, 32, 64)},
      {321, 0, false, Config(144, 145, 146, 16, 32, 64)},
      {150, 3, true, Config(144, 145, 146, 16, 32, 64)},
  };
  for (const SetCase& c : cases) {
    // Each case gets a fresh default config, so the cases never build on one another.
    KeyConfig config;
    SetKeyConfig(config, c.code, c.slot, c.keyboard);
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
      EXPECT_EQ(config.keyboardCodes[slot], c.expected.keyboardCodes[slot]) << "code " << c.code << " slot " << slot;
      EXPECT_EQ(config.padMasks[slot], c.expected.padMasks[slot]) << "code " << c.code << " slot " << slot;
    }
  }
}

// Codes 316, 317 and 320 store masks beyond button 15 and read back as 0. Codes 318 and 319 store
// the masks of buttons 7 and 10 and read back as those buttons' first codes, 307 and 310.
TEST(KeyConfig, PadCodesReadBackOnlyForButtonsOneToFifteen) {
  const struct {
    int32_t code;
    int32_t readBack;
  } cases[] = {{301, 301}, {307, 307}, {315, 315}, {316, 0}, {317, 0}, {318, 307}, {319, 310}, {320, 0}};
  for (const auto& c : cases) {
    KeyConfig config;
    SetKeyConfig(config, c.code, KEY_SLOT_SUB, false);
    EXPECT_EQ(GetKeyConfig(config, KEY_SLOT_SUB, false), c.readBack) << "code " << c.code;
  }
  const KeyConfig defaults;
  EXPECT_EQ(GetKeyConfig(defaults, KEY_SLOT_CANCEL, true), 145);
  // A slot outside 0 to 2 reads as 0 for either device.
  EXPECT_EQ(GetKeyConfig(defaults, -1, true), 0);
  EXPECT_EQ(GetKeyConfig(defaults, 3, false), 0);
}

// Errors are recorded only while gTestPlay is nonzero. The first out-of-range call therefore
// records nothing, and the next two add one keyboard and one pad message, in the order of the
// calls.
TEST(KeyConfig, OutOfRangeCodesAreReportedInTestPlayOnly) {
  KeyConfig config;
  SetErrorRecording(true);
  gTestPlay = 0;
  SetKeyConfig(config, 99, 0, true);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  gTestPlay = 1;
  SetKeyConfig(config, 99, 0, true);
  SetKeyConfig(config, 400, 0, false);
  gTestPlay = 0;
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  SetErrorRecording(false);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].message,
            MessageCatalogue::Translate(u"ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました"));
  EXPECT_EQ(errors[1].message,
            MessageCatalogue::Translate(u"ERROR:キー設定(パッド)で範囲外(301～308外)の値を与えました"));
  EXPECT_EQ(errors[1].location, "");
  EXPECT_EQ(errors[1].detail, "");
}

TEST(KeyConfig, NamesFollowTheMessageLanguage) {
  // The language is a global, so it is saved here and put back before the checks that follow.
  const int32_t language = gMessageLanguage;
  gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
  EXPECT_EQ(GetKeyName(29), "左Ctrl");
  EXPECT_EQ(GetKeyName(200), "↑");
  KeyConfig config;
  SetKeyConfig(config, 318, KEY_SLOT_SUB, false);
  EXPECT_EQ(GetKeyConfigText(config, KEY_SLOT_SUB, false), "ボタン7");
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  EXPECT_EQ(GetKeyName(29), "Left Ctrl");
  EXPECT_EQ(GetKeyConfigText(config, KEY_SLOT_SUB, false), "Button 7");
  EXPECT_EQ(GetKeyConfigText(config, KEY_SLOT_CONFIRM, true), "Z");
  gMessageLanguage = language;

  const struct {
    int32_t scanCode;
    const char* name;
  } plain[] = {{1, "ESC"},    {5, "4"},     {13, "???"}, {28, "Enter"}, {43, "\\"},   {57, "SPACE"},
               {83, "Num ."}, {125, "\\"},  {144, "^"},  {145, "@"},    {183, "???"}, {210, "???"},
               {211, "DEL"},  {255, "???"}, {-1, "???"}, {256, "???"}};
  for (const auto& c : plain) EXPECT_EQ(GetKeyName(c.scanCode), c.name) << "scan code " << c.scanCode;

  // A keyboard code from a damaged save names no key instead of reading outside the table.
  config.keyboardCodes[KEY_SLOT_CANCEL] = -7;
  EXPECT_EQ(GetKeyConfigText(config, KEY_SLOT_CANCEL, true), "???");
  config.padMasks[KEY_SLOT_CANCEL] = 524288;
  // The mask of button 16 has no name and gives empty text, and so does a slot outside the three.
  EXPECT_EQ(GetKeyConfigText(config, KEY_SLOT_CANCEL, false), "");
  EXPECT_EQ(GetKeyConfigText(config, 5, false), "");
}

using KeyQueryTest = InputTest;

// Keyboard answers come back as scan code plus 100, while last holds the bare scan code (44 for
// Z). When the first flag is set, only a newly pressed key counts and the key taken is stored in
// last. When the second flag is set, only new keys count and last is cleared. With both flags
// clear, a key that is still held is returned.
TEST_F(KeyQueryTest, PressedKeyCodeScansUpwardAndRemembersTheKeyItTook) {
  int32_t last = 0;
  devices.HoldKeys({key::Z});
  Poll();
  EXPECT_EQ(GetPressedKeyCode(true, false, last, -1), 144);
  EXPECT_EQ(last, 44);
  Poll();  // Z still held
  EXPECT_EQ(GetPressedKeyCode(false, true, last, -1), 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(GetPressedKeyCode(true, false, last, -1), 0);  // record also takes only new keys
  EXPECT_EQ(GetPressedKeyCode(false, false, last, -1), 144);

  // Asking by code checks only that key: 300 is Up (scan 200) plus 100 and is held, while 301 is
  // not held.
  devices.HoldKeys({key::ENTER, key::SPACE, key::UP, key::LEFT_SHIFT});
  Poll();
  EXPECT_EQ(GetPressedKeyCode(false, false, last, -1), 0);     // passed over by the scan
  EXPECT_EQ(GetPressedKeyCode(false, false, last, 300), 300);  // asked by its code
  EXPECT_EQ(GetPressedKeyCode(false, false, last, 301), 0);

  // The scan goes on past the remembered key to a newly pressed one.
  devices.HoldKeys({16});
  Poll();
  last = 0;
  // Once 16 is recorded and still held, the scan goes past it and returns the newly pressed 30 as
  // 130.
  EXPECT_EQ(GetPressedKeyCode(true, false, last, -1), 116);
  devices.HoldKeys({16, 30});
  Poll();
  EXPECT_EQ(GetPressedKeyCode(false, true, last, -1), 130);
  EXPECT_EQ(last, 0);
}

// Pad answers are codes from 301 up, and last holds a full code rather than a button number.
// Buttons 1 and 2 are down, so the lowest one, 301, is returned. A repeated request for 302 gives
// 0 once 302 has been recorded, because it is no longer new.
TEST_F(KeyQueryTest, PressedPadButtonTakesTheLowestButtonDown) {
  int32_t last = 301;
  devices.padInput = 16 | 32;  // buttons 1 and 2
  Poll();
  EXPECT_EQ(GetPressedPadButton(false, true, last, -1), 0);
  EXPECT_EQ(last, 301);
  EXPECT_EQ(GetPressedPadButton(false, false, last, -1), 301);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(GetPressedPadButton(true, false, last, 302), 302);
  EXPECT_EQ(last, 302);
  EXPECT_EQ(GetPressedPadButton(true, false, last, 302), 0);
  EXPECT_EQ(GetPressedPadButton(true, false, last, 303), 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(GetPressedPadButton(false, false, last, 316), 0);

  // A controller's right trigger counts as button 12.
  devices.padInput = 0;
  devices.isController = true;
  // padInput is cleared, so only the trigger can produce the answer 312.
  devices.controller.rightTrigger = 200;
  Poll();
  EXPECT_EQ(GetPressedPadButton(false, false, last, -1), 312);
}

}  // namespace
