/*
 * Draws a notice over the current frame and flips it to the screen. It then reloads the edited
 * data while the notice stays visible, and leaves requests for the next frame.
 */
#include "app/testplay/DataReload.h"

#include "app/testplay/ModalScreen.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_VariablesReport.h"
#include "map/Game_Map.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"

namespace {

constexpr int32_t NOTICE_SHADE_OPACITY = 180;
constexpr int32_t NOTICE_FONT_SIZE = 10;
constexpr int32_t NOTICE_X = 50;

struct NoticeLine {
  int32_t y;
  const char16_t* text;
};

// Each line's y position on screen. All the lines are drawn at x 50 in a pale blue.
constexpr NoticeLine NOTICE_LINES[] = {
    {150,
     u"【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化です！）"},
    {168, u"・マップファイル"},
    {186, u"・タイルセット設定"},
    {204, u"・ユーザデータベース・システムデータベース"},
    {222, u"・コモンイベント"},
    {249, u"以上のファイルを最新版に更新しています。"},
    {294, u"※可変データベースは更新されませんのでご注意下さい。"},
};

void ShowReloadNotice() {
  PlatformSetBlendMode(BLEND_MODE_ALPHA, NOTICE_SHADE_OPACITY);
  PlatformSetDefaultFontSize(NOTICE_FONT_SIZE);
  PlatformDrawBox(0, 0, WholeScreenWidth(), WholeScreenHeight(), PlatformGetColor(0, 0, 0), 1);
  // Full opacity is restored before the text, so only the black box is shaded.
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
  const uint32_t colour = PlatformGetColor(200, 200, 255);
  for (const NoticeLine& line : NOTICE_LINES) PlatformDrawText(NOTICE_X, line.y, Translated(line.text), colour, 0);
  PlatformFlipScreen();
}

}  // namespace

void ReloadEditedDataWithNotice() {
  ShowReloadNotice();
  gMap.ReloadEditedGameData();
  // The notice set the font size to 10, so the game's own default is restored here.
  PlatformSetDefaultFontSize(gSystem.defaultFontSize);
  gSceneState.requests.reloadPending = true;
  gSceneState.requests.clearScreenOnReload = 1;
}
