#pragma once
// The variable store: the game's own variables (ten numeric sets, string
// variables, self variables of map events and of common events) and the one
// entry through which every value named by a variable ID is read and written
// (random numbers, system values and strings, event and party information,
// database cells). The ranges are in data/VariableIds.h.
//
// No access fails to its caller: a bad ID is reported through ReportError and
// gives a neutral result (0, -1, an empty text or "<<ERROR>>").
#include <cstdint>
#include <string>
#include <vector>

#include "data/NumberCells.h"

class Game_Database;
class Game_System;
class SaveStream;

// The map argument that names the current map.
inline constexpr int32_t VARIABLE_CURRENT_MAP = -1;

// The most text a string variable sensibly holds: a larger text file is not
// read into one, compiling event text adds no more than this to a text, and
// no write stores a longer text in any string (see SetString).
inline constexpr int64_t STRING_SENSIBLE_BYTES = int64_t{64} << 20;

class Game_Variables {
 public:
  // Empty containers, system = &gSystem, then Reset.
  Game_Variables();
  // The store as the program starts: empty, pointing to gSystem. Built at
  // compile time, so that it needs no other global to exist yet; the reset
  // point replaces it before any game runs.
  struct StartTag {};
  constexpr explicit Game_Variables(StartTag);

  // Sizes the common-event self variables from the common events and the
  // variable sets from System DB types 14 to 23; everything else empty.
  void Reset();

  // mapId: the map whose map-event self variables an ID of that range names;
  // VARIABLE_CURRENT_MAP (or any negative) for the current map.
  // SetNumber: true when the value was stored; false when the ID names no
  // place that takes it (a literal, an unused range, a slot beyond its list,
  // a refused cell), reported or passed over as its range says.
  int32_t GetNumber(int32_t id, int32_t mapId = VARIABLE_CURRENT_MAP);
  bool SetNumber(int32_t id, int32_t value, int32_t mapId = VARIABLE_CURRENT_MAP);
  // The database override stands in for gVariableDatabase in the variable-DB
  // range only (values of a save slot).
  int32_t GetNumber(int32_t id, Game_Database* databaseOverride);
  bool SetNumber(int32_t id, int32_t value, Game_Database* databaseOverride);
  std::string GetString(int32_t id, Game_Database* databaseOverride = nullptr);
  // A text longer than STRING_SENSIBLE_BYTES is not stored: one report, and
  // the place keeps what it held (a text cut to fit could end inside a
  // character or a code sequence).
  void SetString(int32_t id, Game_Database* databaseOverride, const std::string& text);

  // The storage cell of a numeric variable, common-event self variable or
  // database number, or null. Valid while gNumberCellEpoch is unchanged.
  int32_t* GetNumberCell(int32_t id, int32_t currentCommonEvent);
  // The cell of a normal or spare variable, or null when the ID names none
  // or its set does not reach it. Valid as GetNumberCell's.
  int32_t* VariableSetCell(int32_t id);
  // The cell of a common event's numeric self variable (slot 0-99, not a
  // text slot), or null. Valid as GetNumberCell's.
  int32_t* CommonSelfNumberCell(int32_t commonEvent, int32_t slot);

  // Save section: the random seed, then every list.
  void SaveState(SaveStream& stream) const;
  // False when the section ended early (a bad count or the end of the data).
  bool LoadState(SaveStream& stream, bool restoreSeed);

  // System values and system strings (numbers n of their ID ranges).
  // SetSystemValue: false when n names no value that can be written.
  int32_t GetSystemValue(int32_t n);
  bool SetSystemValue(int32_t n, int32_t value);
  std::string GetSystemString(int32_t n);
  void SetSystemString(int32_t n, const std::string& text);

  // The record the system values read and write; null makes them read 0.
  Game_System* system;
  std::vector<std::vector<std::vector<int32_t>>> mapSelfVariables;  // [map][event][slot]
  std::vector<std::vector<int32_t>> variableSets;                   // set 0 normal, 1-9 spare
  std::vector<std::string> stringVariables;
  std::vector<std::vector<int32_t>> commonSelfNumbers;      // 100 per common event
  std::vector<std::vector<std::string>> commonSelfStrings;  // slots 5-9 at 0-4
  // Assigning the store moves its cells.
  NumberCellOwner cellOwner;

 private:
  int32_t ReadNumber(int32_t id, int32_t mapId, Game_Database* databaseOverride);
  bool WriteNumber(int32_t id, int32_t value, int32_t mapId, Game_Database* databaseOverride);
  int32_t ReadRareNumber(int32_t id, int32_t mapId);
  // The map whose self variables a map argument names: asked of the map only
  // when the argument names the current map, and only for map self variables.
  static int32_t MapIndex(int32_t mapId) { return mapId >= 0 ? mapId : CurrentMapId(); }
  bool SetDatabaseNumber(int32_t id, int32_t value, Game_Database* databaseOverride);
  void SetDatabaseString(int32_t id, Game_Database* databaseOverride, const std::string& text);
  bool StoreMapSelfVariable(int32_t id, int32_t value, int32_t mapIndex);
  bool StoreVariable(int32_t id, int32_t value);

  // Event and party information (ranges 9100000 to 9189999) and the current map.
  int32_t GetCharacterInfoNumber(int32_t id);
  bool SetCharacterInfoNumber(int32_t id, int32_t value);
  bool GetCharacterGraphicName(int32_t id, std::string& name);
  void SetCharacterGraphicName(int32_t id, const std::string& name);
  static int32_t CurrentMapId();
};

// Whether the ID names a number (true) or a text (false).
bool IsNumberVariableId(int32_t id);

// Whether a text of size bytes may be stored in a string; a larger one is
// reported once here, and the write that asked is not made.
bool AcceptStringWrite(size_t size);

extern Game_System gSystem;
extern Game_Variables gVariables;

constexpr Game_Variables::Game_Variables(StartTag) : system(&gSystem) {}
