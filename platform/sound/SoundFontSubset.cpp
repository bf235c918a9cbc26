// The subset SoundFont. A SoundFont is a RIFF file of three lists in a fixed
// order: INFO, sdta (the samples) and pdta, nine tables of fixed-size records:
//   phdr presets (bank, program, first bag)    inst instruments (first bag)
//   pbag preset zones (first gen, first mod)   ibag instrument zones
//   pmod, pgen their modulators, generators    imod, igen
//   shdr samples (offsets within the sdta list's sample chunk)
// Each header or zone owns the records from its index to the next one's;
// every table ends in a terminal record that closes the last range. A preset
// generator 'instrument' names an instrument by index, an instrument
// generator 'sampleID' a sample.
//
// The subset keeps the chosen presets' zones, modulators and generators as
// they are, record for record, and the instruments those presets name, so
// FluidSynth reads each kept preset exactly as from the whole file. Only the
// indices are renumbered. The sample table is kept whole: its records are
// small next to a zone's generator table, and keeping it leaves the sample
// references and the sample list untouched.
//
// Why the chosen presets answer every lookup a song can make: the
// synthesizer looks a preset up by (bank, program) only on a program change,
// where the program is the event's; on its fallbacks, to (0, program) and to
// (0, 0) or (128, 0); and on resets (system reset, GM/GS/XG reset messages,
// a SoundFont loaded or unloaded with a program reset), to the channel's
// program, which came from a program change or is 0, in its bank or in 0 or
// 128. Every program of the song in every bank thus gives each lookup the
// preset the whole file gives, or none where the whole file has none, once
// program 0 is among them wherever it can sound: the song's programs carry
// it when a channel may play with the program it starts with, on the drum
// channel or after a reset message (see MidiFileInfo), and it is added here
// when a program of the song is missing from bank 0 (the melodic fallback).
// A channel left without a preset by the missing program 0 plays no note.
#include "platform/sound/SoundFontSubset.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/PlatformFile.h"
#include "platform/system/LittleEndian.h"

namespace platform_sound {

namespace {

constexpr int64_t SF_CHUNK_HEADER = 8;
constexpr int64_t SF_LIST_HEADER = 12;
// Lists read into memory; larger ones are no SoundFont this reader takes.
constexpr int64_t SF_INFO_LIMIT = int64_t{1} << 20;
constexpr int64_t SF_TABLES_LIMIT = int64_t{64} << 20;

constexpr uint16_t SF_GEN_INSTRUMENT = 41;
constexpr uint16_t SF_GEN_SAMPLE = 53;
constexpr size_t SF_PRESET_PROGRAM_AT = 20;
constexpr size_t SF_PRESET_BANK_AT = 22;
constexpr size_t SF_PRESET_BAG_AT = 24;
constexpr size_t SF_INSTRUMENT_BAG_AT = 20;

// The nine tables of the pdta list, in their required order.
enum SfTable { SF_PHDR, SF_PBAG, SF_PMOD, SF_PGEN, SF_INST, SF_IBAG, SF_IMOD, SF_IGEN, SF_SHDR, SF_TABLE_COUNT };
constexpr const char* SF_TABLE_TAGS[SF_TABLE_COUNT] = {"phdr", "pbag", "pmod", "pgen", "inst",
                                                       "ibag", "imod", "igen", "shdr"};
constexpr size_t SF_RECORD_SIZES[SF_TABLE_COUNT] = {38, 4, 10, 4, 22, 4, 10, 4, 46};

void WriteWord(uint8_t* at, size_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void WriteLong(uint8_t* at, int64_t value) {
  WriteWord(at, static_cast<size_t>(value) & 0xFFFF);
  WriteWord(at + 2, static_cast<size_t>(value >> 16) & 0xFFFF);
}
bool IsTag(const uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

bool ReadAt(int file, int64_t offset, void* out, int64_t count) {
  auto* to = static_cast<uint8_t*>(out);
  while (count > 0) {
    const ssize_t got = pread(file, to, static_cast<size_t>(count), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    offset += got;
    count -= got;
  }
  return true;
}

struct Table {
  const uint8_t* at = nullptr;
  size_t count = 0;
  size_t recordSize = 0;
  const uint8_t* Record(size_t index) const { return at + index * recordSize; }
};

// One level of the preset tables: the presets or the instruments with their
// zones, modulators and generators. Header i owns bags [FirstBag(i),
// FirstBag(i + 1)), bag b generators [FirstGen(b), FirstGen(b + 1)) and
// modulators likewise.
struct Level {
  Table headers;
  Table bags;
  Table mods;
  Table gens;
  size_t bagAt = 0;           // of the bag index in a header record
  uint16_t reference = 0;     // the generator naming the level below
  size_t referenceLimit = 0;  // the number of records it may name

  size_t FirstBag(size_t header) const { return ReadLittle16(headers.Record(header) + bagAt); }
  size_t FirstGen(size_t bag) const { return ReadLittle16(bags.Record(bag)); }
  size_t FirstMod(size_t bag) const { return ReadLittle16(bags.Record(bag) + 2); }

  // Every range in order and closed by the terminal records, every reference
  // in bounds.
  bool IsWhole() const {
    if (headers.count == 0 || bags.count == 0 || mods.count == 0 || gens.count == 0) return false;
    for (size_t i = 1; i < headers.count; ++i) {
      if (FirstBag(i) < FirstBag(i - 1)) return false;
    }
    for (size_t b = 1; b < bags.count; ++b) {
      if (FirstGen(b) < FirstGen(b - 1) || FirstMod(b) < FirstMod(b - 1)) return false;
    }
    const size_t lastBag = bags.count - 1;
    if (FirstBag(headers.count - 1) != lastBag || FirstGen(lastBag) != gens.count - 1 ||
        FirstMod(lastBag) != mods.count - 1) {
      return false;
    }
    for (size_t g = 0; g + 1 < gens.count; ++g) {
      const uint8_t* gen = gens.Record(g);
      if (ReadLittle16(gen) == reference && ReadLittle16(gen + 2) >= referenceLimit) return false;
    }
    return true;
  }

  // The records of the level below that the chosen headers name, ascending.
  std::vector<size_t> ListReferences(const std::vector<size_t>& chosen) const {
    std::set<size_t> named;
    for (const size_t header : chosen) {
      for (size_t g = FirstGen(FirstBag(header)); g < FirstGen(FirstBag(header + 1)); ++g) {
        if (ReadLittle16(gens.Record(g)) == reference) named.insert(ReadLittle16(gens.Record(g) + 2));
      }
    }
    return {named.begin(), named.end()};
  }
};

// The four tables of one level, rebuilt.
struct LevelTables {
  std::vector<uint8_t> tables[4];
};

void AppendRecord(std::vector<uint8_t>& to, const uint8_t* record, size_t size) {
  to.insert(to.end(), record, record + size);
}

// The chosen headers with their zones, modulators and generators, indices
// renumbered; a generator naming the level below gets its new index from
// renumbered (old index -> new) when that holds it.
LevelTables CopyLevel(const Level& level, const std::vector<size_t>& chosen,
                      const std::map<size_t, size_t>& renumbered) {
  LevelTables out;
  std::vector<uint8_t>& headers = out.tables[0];
  std::vector<uint8_t>& bags = out.tables[1];
  std::vector<uint8_t>& mods = out.tables[2];
  std::vector<uint8_t>& gens = out.tables[3];
  size_t bagCount = 0;
  size_t genCount = 0;
  size_t modCount = 0;
  auto appendHeader = [&](size_t header) {
    AppendRecord(headers, level.headers.Record(header), level.headers.recordSize);
    WriteWord(headers.data() + headers.size() - level.headers.recordSize + level.bagAt, bagCount);
  };
  auto appendBag = [&](size_t bag) {
    AppendRecord(bags, level.bags.Record(bag), level.bags.recordSize);
    WriteWord(bags.data() + bags.size() - 4, genCount);
    WriteWord(bags.data() + bags.size() - 2, modCount);
  };
  for (const size_t header : chosen) {
    appendHeader(header);
    for (size_t bag = level.FirstBag(header); bag < level.FirstBag(header + 1); ++bag) {
      appendBag(bag);
      for (size_t g = level.FirstGen(bag); g < level.FirstGen(bag + 1); ++g, ++genCount) {
        const uint8_t* gen = level.gens.Record(g);
        AppendRecord(gens, gen, level.gens.recordSize);
        if (ReadLittle16(gen) != level.reference) continue;
        const auto found = renumbered.find(ReadLittle16(gen + 2));
        if (found != renumbered.end()) WriteWord(gens.data() + gens.size() - 2, found->second);
      }
      for (size_t m = level.FirstMod(bag); m < level.FirstMod(bag + 1); ++m, ++modCount) {
        AppendRecord(mods, level.mods.Record(m), level.mods.recordSize);
      }
      ++bagCount;
    }
  }
  appendHeader(level.headers.count - 1);
  appendBag(level.bags.count - 1);
  AppendRecord(mods, level.mods.Record(level.mods.count - 1), level.mods.recordSize);
  AppendRecord(gens, level.gens.Record(level.gens.count - 1), level.gens.recordSize);
  return out;
}

// The nine tables of a pdta list (its bytes, list header included); false
// when one is missing, out of order, of a wrong size or past the list's end.
bool FindTables(const std::vector<uint8_t>& list, Table (&tables)[SF_TABLE_COUNT]) {
  size_t at = SF_LIST_HEADER;
  for (int i = 0; i < SF_TABLE_COUNT; ++i) {
    if (list.size() - at < SF_CHUNK_HEADER || !IsTag(list.data() + at, SF_TABLE_TAGS[i])) return false;
    const size_t size = ReadLittle32(list.data() + at + 4);
    at += SF_CHUNK_HEADER;
    if (size > list.size() - at || size % SF_RECORD_SIZES[i] != 0) return false;
    tables[i] = {list.data() + at, size / SF_RECORD_SIZES[i], SF_RECORD_SIZES[i]};
    at += size;
  }
  return at == list.size();
}

// The presets a song can select (see the top of this file), in file order;
// empty when two of them share a bank and program (which one the
// synthesizer finds then depends on the order it sorts them in).
std::vector<size_t> ChoosePresets(const Table& presets, MidiPrograms programs) {
  MidiPrograms inBankZero;
  for (size_t i = 0; i + 1 < presets.count; ++i) {
    const uint16_t program = ReadLittle16(presets.Record(i) + SF_PRESET_PROGRAM_AT);
    if (ReadLittle16(presets.Record(i) + SF_PRESET_BANK_AT) == 0 && program < inBankZero.size())
      inBankZero.set(program);
  }
  // A song without programs still gets a preset, so that it is no reason to
  // read the whole file.
  if (programs.none() || (programs & ~inBankZero).any()) programs.set(0);
  std::vector<size_t> chosen;
  std::set<std::pair<uint16_t, uint16_t>> seen;
  for (size_t i = 0; i + 1 < presets.count; ++i) {
    const uint16_t program = ReadLittle16(presets.Record(i) + SF_PRESET_PROGRAM_AT);
    if (program >= programs.size() || !programs[program]) continue;
    if (!seen.insert({ReadLittle16(presets.Record(i) + SF_PRESET_BANK_AT), program}).second) return {};
    chosen.push_back(i);
  }
  return chosen;
}

// The rebuilt pdta list; empty when the tables are not whole.
std::vector<uint8_t> BuildPresetList(const std::vector<uint8_t>& original, const MidiPrograms& programs) {
  Table tables[SF_TABLE_COUNT];
  if (!FindTables(original, tables) || tables[SF_SHDR].count == 0) return {};
  const Level presets{tables[SF_PHDR],  tables[SF_PBAG],   tables[SF_PMOD],          tables[SF_PGEN],
                      SF_PRESET_BAG_AT, SF_GEN_INSTRUMENT, tables[SF_INST].count - 1};
  const Level instruments{tables[SF_INST],      tables[SF_IBAG], tables[SF_IMOD],          tables[SF_IGEN],
                          SF_INSTRUMENT_BAG_AT, SF_GEN_SAMPLE,   tables[SF_SHDR].count - 1};
  if (!presets.IsWhole() || !instruments.IsWhole()) return {};
  const std::vector<size_t> chosenPresets = ChoosePresets(tables[SF_PHDR], programs);
  if (chosenPresets.empty()) return {};
  const std::vector<size_t> chosenInstruments = presets.ListReferences(chosenPresets);
  std::map<size_t, size_t> renumbered;
  for (size_t i = 0; i < chosenInstruments.size(); ++i) renumbered[chosenInstruments[i]] = i;
  const LevelTables presetTables = CopyLevel(presets, chosenPresets, renumbered);
  const LevelTables instrumentTables = CopyLevel(instruments, chosenInstruments, {});

  std::vector<uint8_t> list(SF_LIST_HEADER);
  std::memcpy(list.data(), "LISTxxxxpdta", SF_LIST_HEADER);
  auto appendTable = [&](int index, const std::vector<uint8_t>& records) {
    uint8_t header[SF_CHUNK_HEADER];
    std::memcpy(header, SF_TABLE_TAGS[index], 4);
    WriteLong(header + 4, static_cast<int64_t>(records.size()));
    AppendRecord(list, header, SF_CHUNK_HEADER);
    AppendRecord(list, records.data(), records.size());
  };
  for (int i = 0; i < 4; ++i) appendTable(SF_PHDR + i, presetTables.tables[i]);
  for (int i = 0; i < 4; ++i) appendTable(SF_INST + i, instrumentTables.tables[i]);
  const Table& samples = tables[SF_SHDR];
  appendTable(SF_SHDR, std::vector<uint8_t>(samples.at, samples.at + samples.count * samples.recordSize));
  WriteLong(list.data() + 4, static_cast<int64_t>(list.size()) - SF_CHUNK_HEADER);
  return list;
}

// A LIST chunk with the given type at offset, within end; its size with the
// chunk header, or 0.
int64_t FindList(int file, int64_t offset, int64_t end, const char* type) {
  uint8_t header[SF_LIST_HEADER];
  if (end - offset < SF_LIST_HEADER || !ReadAt(file, offset, header, SF_LIST_HEADER)) return 0;
  if (!IsTag(header, "LIST") || !IsTag(header + 8, type)) return 0;
  const int64_t size = ReadLittle32(header + 4);
  if (size < 4 || size > end - offset - SF_CHUNK_HEADER) return 0;
  return SF_CHUNK_HEADER + size;
}

std::mutex gServedLock;
std::map<std::string, std::shared_ptr<const SoundFontSubset>> gServed;

// An open subset as FluidSynth reads it.
struct SubsetReader {
  std::shared_ptr<const SoundFontSubset> subset;
  int64_t at = 0;
};

void* OpenSubset(const char* name) {
  std::lock_guard<std::mutex> guard(gServedLock);
  const auto found = gServed.find(name);
  if (found == gServed.end()) return nullptr;
  return new SubsetReader{found->second, 0};
}

int ReadSubset(void* out, fluid_long_long_t count, void* handle) {
  auto* reader = static_cast<SubsetReader*>(handle);
  if (!reader->subset->Read(reader->at, out, count)) return FLUID_FAILED;
  reader->at += count;
  return FLUID_OK;
}

int SeekSubset(void* handle, fluid_long_long_t offset, int origin) {
  auto* reader = static_cast<SubsetReader*>(handle);
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return FLUID_FAILED;
  const int64_t size = reader->subset->Size();
  const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? reader->at : size;
  if (offset < -base || offset > size - base) return FLUID_FAILED;
  reader->at = base + offset;
  return FLUID_OK;
}

fluid_long_long_t TellSubset(void* handle) { return static_cast<SubsetReader*>(handle)->at; }

int CloseSubset(void* handle) {
  delete static_cast<SubsetReader*>(handle);
  return FLUID_OK;
}

}  // namespace

SoundFontSubset::~SoundFontSubset() {
  if (file_ >= 0) close(file_);
}

std::shared_ptr<const SoundFontSubset> SoundFontSubset::Make(const std::string& path, const MidiPrograms& programs) {
  std::shared_ptr<SoundFontSubset> subset(new SoundFontSubset);
  subset->file_ = PlatformOpenReadDescriptor(path);
  struct stat status {};
  if (subset->file_ < 0 || fstat(subset->file_, &status) != 0) return nullptr;
  const int64_t fileSize = status.st_size;
  uint8_t riff[SF_LIST_HEADER];
  // FluidSynth takes only a RIFF chunk that fills the file.
  if (fileSize < SF_LIST_HEADER || !ReadAt(subset->file_, 0, riff, SF_LIST_HEADER) || !IsTag(riff, "RIFF") ||
      !IsTag(riff + 8, "sfbk") || ReadLittle32(riff + 4) != fileSize - SF_CHUNK_HEADER) {
    return nullptr;
  }
  const int64_t infoSize = FindList(subset->file_, SF_LIST_HEADER, fileSize, "INFO");
  if (infoSize == 0 || infoSize > SF_INFO_LIMIT) return nullptr;
  subset->samplesAt_ = SF_LIST_HEADER + infoSize;
  subset->samplesSize_ = FindList(subset->file_, subset->samplesAt_, fileSize, "sdta");
  const int64_t tablesAt = subset->samplesAt_ + subset->samplesSize_;
  const int64_t tablesSize = FindList(subset->file_, tablesAt, fileSize, "pdta");
  if (subset->samplesSize_ == 0 || tablesSize == 0 || tablesSize > SF_TABLES_LIMIT ||
      tablesAt + tablesSize != fileSize) {
    return nullptr;
  }
  std::vector<uint8_t> tables(static_cast<size_t>(tablesSize));
  subset->head_.resize(static_cast<size_t>(subset->samplesAt_));
  if (!ReadAt(subset->file_, tablesAt, tables.data(), tablesSize) ||
      !ReadAt(subset->file_, 0, subset->head_.data(), subset->samplesAt_)) {
    return nullptr;
  }
  subset->presets_ = BuildPresetList(tables, programs);
  if (subset->presets_.empty()) return nullptr;
  subset->size_ = subset->samplesAt_ + subset->samplesSize_ + static_cast<int64_t>(subset->presets_.size());
  WriteLong(subset->head_.data() + 4, subset->size_ - SF_CHUNK_HEADER);
  return subset;
}

bool SoundFontSubset::Read(int64_t offset, void* out, int64_t count) const {
  if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset) return false;
  auto* to = static_cast<uint8_t*>(out);
  const int64_t headSize = static_cast<int64_t>(head_.size());
  const int64_t presetsAt = headSize + samplesSize_;
  while (count > 0) {
    int64_t part = 0;
    if (offset < headSize) {
      part = std::min(count, headSize - offset);
      std::memcpy(to, head_.data() + offset, static_cast<size_t>(part));
    } else if (offset < presetsAt) {
      part = std::min(count, presetsAt - offset);
      if (!ReadAt(file_, samplesAt_ + offset - headSize, to, part)) return false;
    } else {
      part = count;  // the rest lies in the preset list (checked above)
      std::memcpy(to, presets_.data() + (offset - presetsAt), static_cast<size_t>(part));
    }
    to += part;
    offset += part;
    count -= part;
  }
  return true;
}

std::string NameSoundFontSubset(const std::string& path) { return path + "#presets"; }

void ServeSoundFontSubset(const std::string& name, std::shared_ptr<const SoundFontSubset> subset) {
  std::lock_guard<std::mutex> guard(gServedLock);
  if (subset) {
    gServed[name] = std::move(subset);
  } else {
    gServed.erase(name);
  }
}

void AddSoundFontSubsetLoader(const MidiLibrary& fluid, fluid_settings_t* settings, fluid_synth_t* synth) {
  fluid_sfloader_t* loader = fluid.new_fluid_defsfloader(settings);
  if (loader == nullptr) return;
  fluid.fluid_sfloader_set_callbacks(loader, OpenSubset, ReadSubset, SeekSubset, TellSubset, CloseSubset);
  fluid.fluid_synth_add_sfloader(synth, loader);
}

}  // namespace platform_sound
