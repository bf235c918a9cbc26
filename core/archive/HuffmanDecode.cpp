// The archive's Huffman decoder.
//
// Header bits are read from each byte's most significant bit down; code bits
// from the least significant bit up. The tree has the 256 byte values as
// leaves 0..255 (every value takes part, weight 0 too); nodes 256..510 join,
// each, the two parentless nodes of least weight (lowest index first among
// equals; the first chosen is child 0). Node 510 is the root.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/archive/ArchiveCodec.h"

namespace {

constexpr int HUFFMAN_LEAVES = 256;
constexpr int HUFFMAN_NODES = 511;
constexpr int HUFFMAN_ROOT = 510;
constexpr int HUFFMAN_TABLE_BITS = 11;
constexpr uint16_t HUFFMAN_NO_NODE = 0xFFFF;
// Bytes decoded between the output's checks for room.
constexpr uint64_t HUFFMAN_OUTPUT_CHUNK = 64 * 1024;

class HeaderBitReader {
 public:
  HeaderBitReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}

  uint64_t Read(int count) {
    uint64_t value = 0;
    for (int k = 0; k < count; ++k) {
      const uint64_t byte = position_ / 8;
      if (byte >= length_) {
        ok_ = false;
        return 0;
      }
      value = (value << 1) | ((data_[byte] >> (7 - position_ % 8)) & 1);
      ++position_;
    }
    return value;
  }
  bool Ok() const { return ok_; }
  size_t BytesUsed() const { return static_cast<size_t>((position_ + 7) / 8); }

 private:
  const uint8_t* data_;
  size_t length_;
  uint64_t position_ = 0;
  bool ok_ = true;
};

struct HuffmanHeader {
  uint64_t decodedSize = 0;
  uint64_t weights[HUFFMAN_LEAVES] = {};
  size_t dataStart = 0;
};

bool ReadHeader(const uint8_t* coded, size_t length, HuffmanHeader& header, bool withWeights) {
  HeaderBitReader bits(coded, length);
  header.decodedSize = bits.Read(static_cast<int>(bits.Read(6)) + 1);
  bits.Read(static_cast<int>(bits.Read(6)) + 1);  // coded size: not needed
  if (!withWeights) return bits.Ok();
  int width = 2 * (static_cast<int>(bits.Read(3)) + 1);
  bits.Read(1);
  uint16_t weight = static_cast<uint16_t>(bits.Read(width));
  header.weights[0] = weight;
  for (int value = 1; value < HUFFMAN_LEAVES; ++value) {
    width = 2 * (static_cast<int>(bits.Read(3)) + 1);
    const bool minus = bits.Read(1) != 0;
    const auto magnitude = static_cast<uint16_t>(bits.Read(width));
    weight = static_cast<uint16_t>(minus ? weight - magnitude : weight + magnitude);
    header.weights[value] = weight;
  }
  header.dataStart = bits.BytesUsed();
  return bits.Ok();
}

struct HuffmanTree {
  uint16_t child[2][HUFFMAN_NODES];
  // For each HUFFMAN_TABLE_BITS-bit value (first bit lowest): the node the
  // bits lead to (a leaf, or an inner node at full table depth) and the bits
  // used.
  uint16_t tableNode[1 << HUFFMAN_TABLE_BITS];
  uint8_t tableBits[1 << HUFFMAN_TABLE_BITS];
};

void BuildTree(const uint64_t (&weights)[HUFFMAN_LEAVES], HuffmanTree& tree) {
  uint64_t weight[HUFFMAN_NODES];
  bool hasParent[HUFFMAN_NODES] = {};
  for (int n = 0; n < HUFFMAN_NODES; ++n) {
    tree.child[0][n] = HUFFMAN_NO_NODE;
    tree.child[1][n] = HUFFMAN_NO_NODE;
    weight[n] = n < HUFFMAN_LEAVES ? weights[n] : 0;
  }
  for (int k = HUFFMAN_LEAVES; k < HUFFMAN_NODES; ++k) {
    int chosen[2] = {-1, -1};
    for (int pick = 0; pick < 2; ++pick) {
      for (int n = 0; n < k; ++n) {
        if (hasParent[n] || n == chosen[0]) continue;
        if (chosen[pick] < 0 || weight[n] < weight[chosen[pick]]) chosen[pick] = n;
      }
      hasParent[chosen[pick]] = true;
    }
    weight[k] = weight[chosen[0]] + weight[chosen[1]];
    tree.child[0][k] = static_cast<uint16_t>(chosen[0]);
    tree.child[1][k] = static_cast<uint16_t>(chosen[1]);
  }
  // Fill the look-up table depth first.
  struct Step {
    uint16_t node;
    uint8_t depth;
    uint32_t code;
  };
  std::vector<Step> stack{{HUFFMAN_ROOT, 0, 0}};
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    if (step.node < HUFFMAN_LEAVES || step.depth == HUFFMAN_TABLE_BITS) {
      for (uint32_t i = step.code; i < (1u << HUFFMAN_TABLE_BITS); i += 1u << step.depth) {
        tree.tableNode[i] = step.node;
        tree.tableBits[i] = step.depth;
      }
      continue;
    }
    for (uint32_t bit = 0; bit < 2; ++bit) {
      stack.push_back(
          {tree.child[bit][step.node], static_cast<uint8_t>(step.depth + 1), step.code | (bit << step.depth)});
    }
  }
}

}  // namespace

bool ReadHuffmanDecodedSize(const uint8_t* coded, size_t length, uint64_t& decodedSize) {
  HuffmanHeader header;
  if (!ReadHeader(coded, length, header, false)) return false;
  decodedSize = header.decodedSize;
  return true;
}

bool DecodeHuffman(const uint8_t* coded, size_t length, ArchiveOutput& out, uint64_t expectedSize) {
  HuffmanHeader header;
  if (!ReadHeader(coded, length, header, true) || header.decodedSize != expectedSize) return false;
  if (expectedSize == 0) return true;
  // Every byte takes at least one bit.
  if (expectedSize / 8 > length - header.dataStart) return false;
  auto tree = std::make_unique_for_overwrite<HuffmanTree>();
  BuildTree(header.weights, *tree);

  const uint8_t* data = coded + header.dataStart;
  const size_t dataLength = length - header.dataStart;
  const uint64_t totalBits = static_cast<uint64_t>(dataLength) * 8;
  uint64_t bit = 0;
  constexpr uint64_t mask = (1u << HUFFMAN_TABLE_BITS) - 1;
  // A chunk of output at a time, its room made first.
  while (out.Written() < expectedSize) {
    const uint64_t count = std::min(expectedSize - out.Written(), HUFFMAN_OUTPUT_CHUNK);
    if (!out.MakeRoom(count)) return false;
    uint8_t* const chunk = out.End();
    uint64_t written = 0;
    // Fast part: eight bytes can be loaded at the current byte.
    while (written < count && bit / 8 + 8 <= dataLength) {
      uint64_t window;
      std::memcpy(&window, data + bit / 8, 8);
      window >>= bit % 8;  // at least 57 valid bits
      uint32_t node = tree->tableNode[window & mask];
      uint32_t used = tree->tableBits[window & mask];
      while (node >= HUFFMAN_LEAVES && used < 57) {
        node = tree->child[(window >> used) & 1][node];
        ++used;
      }
      if (node >= HUFFMAN_LEAVES) break;  // a code longer than the window: finish bit by bit
      bit += used;
      chunk[written++] = static_cast<uint8_t>(node);
    }
    while (written < count) {
      uint32_t node = HUFFMAN_ROOT;
      while (node >= HUFFMAN_LEAVES) {
        if (bit >= totalBits) return false;
        node = tree->child[(data[bit / 8] >> (bit % 8)) & 1][node];
        ++bit;
      }
      chunk[written++] = static_cast<uint8_t>(node);
    }
    out.Advance(count);
  }
  return true;
}

bool DecodeHuffman(const uint8_t* coded, size_t length, uint8_t* out, uint64_t expectedSize) {
  ArchiveOutput output(out, expectedSize);
  return DecodeHuffman(coded, length, output, expectedSize);
}
