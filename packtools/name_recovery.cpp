#include "packtools/name_recovery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>

#include "packformat/checksums.h"
#include "packformat/lzo_codec.h"
#include "packformat/name_encoding.h"
#include "packformat/pack_tree.h"

namespace packformat {
namespace {

// Extensions of game data: a stem found in text is tried with each, since a
// scene that names "sky" or "sky.bmp" may ship "sky.tga".
constexpr std::array<std::string_view, 16> kExtensions = {".txt", ".tga", ".bmp", ".dds", ".png", ".jpg",
                                                          ".wav", ".ogg", ".mp3", ".map", ".dat", ".ini",
                                                          ".cfg", ".fnt", ".x",   ".bin"};

// Extensions a file name in bytes that are not text must end in: those of
// game data and of what ships beside it.
constexpr std::array<std::string_view, 28> kDataExtensions = {
    "txt", "tga", "bmp", "dds", "png", "jpg", "wav", "ogg", "mp3", "map", "dat", "ini", "cfg", "fnt",
    "x",   "bin", "avi", "bik", "xml", "lua", "psd", "pcx", "tif", "ico", "cur", "ani", "wma", "raw"};

// Folder names and stems common in game data, tried when nothing in the pack
// names them.
constexpr std::array<std::string_view, 40> kCommonNames = {
    "data",  "textures", "texture", "text", "maps",   "map",     "levels",  "level",  "sounds", "sound",
    "music", "sfx",      "fonts",   "font", "models", "meshes",  "scripts", "scenes", "scene",  "images",
    "gfx",   "sprites",  "ui",      "gui",  "menu",   "shaders", "effects", "config", "readme", "credits",
    "title", "intro",    "strings", "lang", "locale", "objects", "items",   "units",  "tiles",  "icons"};

bool IsPrintable(uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0; }

// Bytes that never stand inside a file name token in game data, by byte.
std::array<bool, 256> TokenSeparatorTable() {
  constexpr std::string_view kSeparators = " \t\"'`,;:=<>()[]{}|*?!#&+@^~$";
  std::array<bool, 256> separates{};
  for (size_t code = 0; code < separates.size(); ++code) {
    separates[code] = !IsPrintable(static_cast<uint8_t>(code)) ||
                      kSeparators.find(static_cast<char>(code)) != std::string_view::npos;
  }
  return separates;
}
const std::array<bool, 256> kSeparatesTokens = TokenSeparatorTable();

bool SeparatesTokens(uint8_t byte) { return kSeparatesTokens[byte]; }

// Windows-1252 capitals with a lower-case letter 0x20 above (À-Þ but ×).
bool IsAccentedCapital(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return byte >= 0xC0 && byte <= 0xDE && byte != 0xD7;
}

bool HasAccentedCapital(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsAccentedCapital);
}

char LowerWindows1252(char c) {
  const auto byte = static_cast<uint8_t>(c);
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<char>(byte + 0x20);
  return LowerAsciiLetter(c);
}

template <typename Visit>
void ForEachComponent(std::string_view path, Visit visit) {
  while (!path.empty()) {
    const size_t separator = path.find_first_of("/\\");
    visit(path.substr(0, separator));
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
}

constexpr size_t kPowersOfTen[] = {1, 10, 100, 1000};

struct NumberFormat {
  size_t width = 0;         // at least this many characters
  bool zeroPadded = false;  // padded with '0' rather than ' '
  bool hex = false;         // lower-case hexadecimal digits
};

std::string FormatNumber(size_t value, const NumberFormat& format) {
  char digits[24];
  std::snprintf(digits, sizeof digits, format.hex ? "%zx" : "%zu", value);
  std::string text(digits);
  if (text.size() < format.width) text.insert(0, format.width - text.size(), format.zeroPadded ? '0' : ' ');
  return text;
}

std::string Joined(std::string_view first, std::string_view second, std::string_view third = {}) {
  std::string joined;
  joined.reserve(first.size() + second.size() + third.size());
  joined.append(first).append(second).append(third);
  return joined;
}

// Letters, digits and the marks of file names: what a word found in bytes
// must be made of to outrank a chance match.
bool LooksLikeName(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<uint8_t>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '.' || byte == '_' || byte == '-' || byte == ' ' ||
           (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7);
  });
}

// Whether the last component of a token looks like a file name with an
// extension of game data, and every component like a name.
bool LooksLikeFileName(std::string_view token) {
  // The extension first: most tokens of random bytes end in none of them.
  const size_t dot = token.rfind('.');
  if (dot == std::string_view::npos || token.size() - dot > 4 || token.size() - dot < 2) return false;
  bool shaped = true;
  std::string_view last;
  ForEachComponent(token, [&](std::string_view component) {
    if (component.empty()) return;
    shaped = shaped && LooksLikeName(component);
    last = component;
  });
  const size_t lastDot = last.rfind('.');
  if (!shaped || lastDot == std::string_view::npos || lastDot == 0) return false;
  const std::string extension = LowerAscii(last.substr(lastDot + 1));
  return std::find(kDataExtensions.begin(), kDataExtensions.end(), extension) != kDataExtensions.end();
}

// Text: at least 95 % of the first kTextSample bytes printable or tab, CR, LF,
// FF. Random bytes (compressed or encrypted media) are about 75 % printable.
constexpr size_t kTextSample = size_t{64} << 10;
bool LooksLikeText(std::span<const uint8_t> bytes) {
  const std::span<const uint8_t> sample = bytes.first(std::min(bytes.size(), kTextSample));
  const size_t allowed = sample.size() / 20;
  size_t other = 0;
  for (const uint8_t byte : sample) {
    if (IsPrintable(byte) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f') continue;
    if (++other > allowed) return false;
  }
  return !sample.empty();
}

// The Windows-1252 byte of a UTF-16 code unit: a unit whose high byte is 0
// is its low byte; only the few above 0xFF that Windows-1252 holds (the euro
// sign, curly quotes, dashes) are asked of the encoding.
bool Windows1252ByteOfUnit(uint8_t low, uint8_t high, char& byte) {
  if (high == 0) {
    if (low >= 0x80 && low < 0xA0) return false;
    byte = static_cast<char>(low);
    return true;
  }
  if (high != 0x01 && high != 0x02 && high != 0x20 && high != 0x21) return false;
  return Windows1252ByteOf(low | (char32_t{high} << 8), byte);
}

// The probability that a Poisson count of mean expected reaches count.
double ChanceOfAtLeast(size_t count, double expected) {
  if (count == 0) return 1.0;
  if (expected <= 0.0) return 0.0;
  double sum = 0.0;
  for (size_t k = count; k < count + 1000; ++k) {
    const double term = std::exp(-expected + static_cast<double>(k) * std::log(expected) -
                                 std::lgamma(static_cast<double>(k) + 1.0));
    sum += term;
    if (term < sum * 1e-12 && static_cast<double>(k) > expected) break;
  }
  return std::min(sum, 1.0);
}

constexpr double kCrcValues = 4294967296.0;

// How many digits stem ends in.
size_t TrailingDigits(std::string_view stem) {
  size_t digits = 0;
  while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' &&
         stem[stem.size() - 1 - digits] <= '9')
    ++digits;
  return digits;
}

}  // namespace

void NameCandidates::CrcFilter::Insert(uint32_t crc) {
  bits_[(crc >> 6) % kWords] |= uint64_t{1} << (crc & 63);
  crcs_.insert(crc);
}

bool NameCandidates::CrcFilter::Contains(uint32_t crc) const {
  return (bits_[(crc >> 6) % kWords] >> (crc & 63) & 1) != 0 && crcs_.contains(crc);
}

NameCandidates::NameCandidates(std::span<const PackEntry> entries) {
  for (const PackEntry& entry : entries) {
    wanted_.Insert(entry.nameCrc);
    for (const std::string_view extension : kExtensions)
      wantedStems_.Insert(NameCrcWithoutSuffix(entry.nameCrc, extension));
  }
}

NameEvidence EvidenceOf(NameSource source) {
  switch (source) {
    case NameSource::kGiven:
      return NameEvidence::kGiven;
    case NameSource::kDerived:
      return NameEvidence::kDerived;
    default:
      return NameEvidence::kFound;
  }
}

const char* NameSourceText(NameSource source) {
  static constexpr std::array<const char*, kNameSourceCount> kTexts = {
      "derived (patterns, numbered siblings, common names)", "found in the pack's other files",
      "found in the files given", "found in the pack's text files", "given"};
  return kTexts.at(static_cast<size_t>(source));
}

void NameCandidates::AddComponent(std::string_view component) {
  while (!component.empty() && (component.back() == '.' || component.back() == ' '))
    component.remove_suffix(1);
  if (component.empty() || component == "." || component == "..") return;
  Try(NameCrc(component), component);
  if (!HasAccentedCapital(component)) return;
  std::string lowered(component);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerWindows1252);
  Try(NameCrc(lowered), lowered);
}

void NameCandidates::Try(uint32_t crc, std::string_view name) {
  tested_[static_cast<size_t>(source_)] += static_cast<double>(wanted_.size());
  if (wanted_.Contains(crc)) Offer(crc, name);
}

void NameCandidates::Offer(uint32_t crc, std::string_view name) {
  Candidate& candidate = byCrc_[crc];
  const auto source = static_cast<size_t>(source_);
  if ((candidate.offeredBy >> source & 1) != 0) return;
  candidate.names[source] = std::string(name);
  candidate.offeredBy = static_cast<uint8_t>(candidate.offeredBy | 1u << source);
}

void NameCandidates::AddPath(std::string_view path) {
  const SourceScope given(*this, NameSource::kGiven);
  ForEachComponent(path, [this](std::string_view component) { AddComponent(component); });
}

void NameCandidates::AddWithExtensions(std::string_view stem) {
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  if (stem.empty()) return;
  AddComponent(stem);
  std::string lowered;
  if (HasAccentedCapital(stem)) {
    lowered.assign(stem);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerWindows1252);
  }
  // Only a stem whose CRC some wanted name has before an extension is
  // tried with each.
  for (const std::string_view spelling : {stem, std::string_view(lowered)}) {
    if (spelling.empty()) continue;
    tested_[static_cast<size_t>(source_)] += static_cast<double>(wantedStems_.size());
    if (!wantedStems_.Contains(NameCrc(spelling))) continue;
    for (const std::string_view extension : kExtensions) AddComponent(Joined(spelling, extension));
  }
}

void NameCandidates::AddToken(std::string_view token) {
  const auto addWord = [this](std::string_view word) {
    AddComponent(word);
    AddWithExtensions(word.substr(0, word.find('.')));
  };
  ForEachComponent(token, [&](std::string_view component) {
    if (component.find('%') == std::string_view::npos) {
      addWord(component);
    } else if (!AddPatternNames(component)) {
      // No pattern ("100%", "a%d%d"): the words between the signs.
      while (!component.empty()) {
        const size_t sign = component.find('%');
        addWord(component.substr(0, sign));
        component.remove_prefix(sign == std::string_view::npos ? component.size() : sign + 1);
      }
    }
  });
}

// "name%d", "name%02d.ext", "%i", "%u", "%x" with an optional width: the
// names of the numbers below kMaxPatternNames, fewer when a zero-padded width
// allows fewer ("%02d": 00 to 99); "%%" is a '%'. False, giving nothing,
// for a component with no such conversion or with more than one, or whose
// other characters are not those of a name.
bool NameCandidates::AddPatternNames(std::string_view component) {
  std::string prefix;
  std::string suffix;
  NumberFormat format;
  bool converted = false;
  for (size_t i = 0; i < component.size(); ++i) {
    std::string& out = converted ? suffix : prefix;
    if (component[i] != '%' || (i + 1 < component.size() && component[i + 1] == '%')) {
      out += component[i];
      i += component[i] == '%' ? 1 : 0;
      continue;
    }
    size_t end = i + 1;
    while (end < component.size() && end - i <= 3 && component[end] >= '0' && component[end] <= '9') ++end;
    if (converted || end == component.size() ||
        std::string_view("diux").find(component[end]) == std::string_view::npos)
      return false;
    format.zeroPadded = component[i + 1] == '0';
    format.width = 0;
    for (size_t digit = i + 1; digit < end; ++digit)
      format.width = format.width * 10 + (component[digit] - '0');
    format.hex = component[end] == 'x';
    converted = true;
    i = end;
  }
  // Binary data holds many a '%' before a digit or a 'd': only a pattern made
  // of a name's letters counts.
  if (!converted || prefix.size() + suffix.size() < 2 || !LooksLikeName(prefix) || !LooksLikeName(suffix))
    return false;
  // Each pattern once, and only so many: a pack of made-up patterns costs
  // neither unbounded memory nor unbounded time.
  if (patternsSeen_.size() >= kMaxPatterns || !patternsSeen_.insert(NameCrc(component)).second) return true;
  size_t count = kMaxPatternNames;
  if (format.zeroPadded && format.width < std::size(kPowersOfTen) && !format.hex)
    count = std::min(count, kPowersOfTen[format.width]);
  const SourceScope derived(*this, NameSource::kDerived);
  std::string name;
  for (size_t value = 0; value < count; ++value) {
    name = prefix;
    name += FormatNumber(value, format);
    name += suffix;
    AddComponent(name);
    AddWithExtensions(std::string_view(name).substr(0, name.find('.')));
  }
  return true;
}

void NameCandidates::ScanText(std::span<const uint8_t> bytes, void (NameCandidates::*add)(std::string_view)) {
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && !SeparatesTokens(bytes[i])) continue;
    if (i - start >= kShortestRun) {
      (this->*add)(std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, i - start));
    }
    start = i + 1;
  }
}

void NameCandidates::AddTextFrom(std::span<const uint8_t> bytes, NameSource source) {
  const SourceScope scope(*this, source);
  ScanText(bytes, &NameCandidates::AddToken);
}

void NameCandidates::AddDataToken(std::string_view token) {
  if (!LooksLikeFileName(token)) return;
  ForEachComponent(token, [this](std::string_view component) { AddComponent(component); });
}

void NameCandidates::AddStringsFromData(std::span<const uint8_t> bytes, NameSource source) {
  const SourceScope scope(*this, source);
  ScanText(bytes, &NameCandidates::AddDataToken);
  AddUtf16TextFrom(bytes, source, kShortestDataUtf16Run);
}

void NameCandidates::AddBytes(std::span<const uint8_t> bytes, NameSource textSource, NameSource dataSource) {
  if (LooksLikeText(bytes)) {
    AddTextFrom(bytes, textSource);
  } else {
    AddStringsFromData(bytes, dataSource);
  }
}

void NameCandidates::AddUtf16TextFrom(std::span<const uint8_t> bytes, NameSource source, size_t shortestRun) {
  const SourceScope scope(*this, source);
  shortestRun = std::max(shortestRun, kShortestRun);
  // Strings may start at even or odd offsets; each alignment is read apart.
  std::string text;
  for (size_t alignment = 0; alignment < 2; ++alignment) {
    for (size_t at = alignment; at + 1 < bytes.size(); at += 2) {
      char byte = 0;
      if (Windows1252ByteOfUnit(bytes[at], bytes[at + 1], byte) &&
          !SeparatesTokens(static_cast<uint8_t>(byte))) {
        text += byte;
        continue;
      }
      if (text.size() >= shortestRun) AddToken(text);
      text.clear();
    }
    if (text.size() >= shortestRun) AddToken(text);
    text.clear();
  }
}

void NameCandidates::AddCommonNames() {
  const SourceScope derived(*this, NameSource::kDerived);
  for (const std::string_view name : kCommonNames) AddWithExtensions(name);
}

void NameCandidates::AddSiblingsOfNumberedNames() {
  const SourceTallies tallies = Tallies();
  std::vector<std::string> numbered;
  for (const auto& [crc, candidate] : byCrc_) {
    NameSource source = NameSource::kGiven;
    const std::string* name = Find(crc, tallies, source);
    if (name == nullptr) continue;
    const size_t digits = TrailingDigits(name->substr(0, name->find('.')));
    if (digits != 0 && digits <= kMaxSiblingDigits) numbered.push_back(*name);
  }
  const SourceScope derived(*this, NameSource::kDerived);
  for (const std::string& name : numbered) {
    const size_t stemEnd = std::min(name.find('.'), name.size());
    const NumberFormat format{TrailingDigits(name.substr(0, stemEnd)), true, false};
    for (size_t value = 0; value < kPowersOfTen[format.width]; ++value)
      AddComponent(Joined(std::string_view(name).substr(0, stemEnd - format.width),
                          FormatNumber(value, format), std::string_view(name).substr(stemEnd)));
  }
}

SourceTallies NameCandidates::Tallies() const {
  SourceTallies tallies;
  for (const auto& [crc, candidate] : byCrc_) {
    for (size_t source = 0; source < kNameSourceCount; ++source)
      tallies[source].names += candidate.offeredBy >> source & 1;
  }
  for (size_t source = 0; source < kNameSourceCount; ++source) {
    SourceTally& tally = tallies[source];
    tally.expectedFalse = tested_[source] / kCrcValues;
    tally.trusted = static_cast<NameSource>(source) == NameSource::kGiven || tally.names == 0 ||
                    ChanceOfAtLeast(tally.names, tally.expectedFalse) <= kChanceLevel;
  }
  return tallies;
}

const std::string* NameCandidates::Find(uint32_t crc, const SourceTallies& tallies,
                                        NameSource& source) const {
  const auto found = byCrc_.find(crc);
  if (found == byCrc_.end()) return nullptr;
  for (size_t at = kNameSourceCount; at-- > 0;) {
    if ((found->second.offeredBy >> at & 1) == 0 || !tallies[at].trusted) continue;
    source = static_cast<NameSource>(at);
    return &found->second.names[at];
  }
  return nullptr;
}

const std::string* NameCandidates::Find(uint32_t crc) const {
  NameSource source = NameSource::kGiven;
  return Find(crc, Tallies(), source);
}

RecoveredNames RecoverNamesWithEvidence(std::span<const PackEntry> entries,
                                        const NameCandidates& candidates) {
  RecoveredNames recovered;
  recovered.paths.resize(entries.size());
  recovered.evidence.assign(entries.size(), NameEvidence::kNone);
  recovered.sources.assign(entries.size(), NameSource::kGiven);
  recovered.tallies = candidates.Tallies();
  if (entries.empty() || !IsDirectory(entries[0])) return recovered;
  std::vector<bool> visited(entries.size(), false);
  std::deque<uint32_t> directories{0};
  visited[0] = true;
  while (!directories.empty()) {
    const uint32_t parent = directories.front();
    directories.pop_front();
    const PackEntry& directory = entries[parent];
    const uint64_t end = uint64_t{directory.firstChild} + directory.childCount;
    if (end > entries.size()) continue;
    for (uint64_t child = directory.firstChild; child < end; ++child) {
      if (visited[child]) continue;
      NameSource source = NameSource::kGiven;
      const std::string* name = candidates.Find(entries[child].nameCrc, recovered.tallies, source);
      if (name == nullptr) continue;
      visited[child] = true;
      recovered.paths[child] = parent == 0 ? *name : recovered.paths[parent] + '/' + *name;
      recovered.sources[child] = source;
      // A name is as good as the weakest of its components.
      recovered.evidence[child] =
          parent == 0 ? EvidenceOf(source) : std::min(EvidenceOf(source), recovered.evidence[parent]);
      if (IsDirectory(entries[child])) directories.push_back(static_cast<uint32_t>(child));
    }
  }
  return recovered;
}

std::vector<std::string> RecoverNames(std::span<const PackEntry> entries, const NameCandidates& candidates) {
  return RecoverNamesWithEvidence(entries, candidates).paths;
}

void AddCandidatesFromPack(std::span<const uint8_t> pack, std::span<const PackEntry> entries,
                           NameCandidates& candidates, size_t maxDecoded) {
  std::vector<uint8_t> decoded;
  for (const PackEntry& entry : entries) {
    if (IsDirectory(entry) || !DataRangeInside(entry, BytesReadFrom(entry), pack.size())) continue;
    const std::span<const uint8_t> stored = pack.subspan(entry.dataOffset, BytesReadFrom(entry));
    if (EntryKind(entry) != kKindCompressed) {
      candidates.AddBytes(stored.first(std::min<size_t>(stored.size(), entry.unpackedSize)),
                          NameSource::kPackText, NameSource::kPackData);
      continue;
    }
    if (entry.unpackedSize > maxDecoded) continue;
    decoded.resize(entry.unpackedSize);
    size_t decodedLength = 0;
    Lzo1xDecompress(stored.data(), entry.storedSize, decoded.data(), decoded.size(), &decodedLength);
    // A damaged stream still gives up the words it decoded before the damage.
    candidates.AddBytes(std::span<const uint8_t>(decoded).first(std::min(decodedLength, decoded.size())),
                        NameSource::kPackText, NameSource::kPackData);
  }
}

}  // namespace packformat
