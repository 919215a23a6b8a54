// Reading line-type definition files (*.lin) into the line-type table.
#include <cerrno>
#include <cmath>
#include <new>
#include <unordered_map>

#include "drawing.h"
#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv::draw {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }

}  // namespace

// A file within the bound may still hold more line types than memory takes:
// told as a file that could not be read, never ending the program.
bool Drawing::LoadLinetypeFile(const std::string& path, MissingLinetypeFile missing) try {
  std::string content;
  ReadRefusal why;
  // Read as a job reads its data: a link followed only where a save would
  // follow it, within the bounds of a data file.
  if (!ReadDataBytes(path, content, why)) {
    host_->ShowMessage(ReadRefusalMessage(path, why));
    // Only a file that is not there ends the program; one that is there but
    // cannot be read (a folder, a pipe, a file far too large, another user's
    // link) is told and leaves the drawing as it was.
    if (missing == MissingLinetypeFile::kEndProgram && NothingThere(why)) host_->EndProgram();
    return false;
  }

  std::string problems;  // one report line per faulty pattern line
  auto report = [&problems](size_t lineNo, const std::string& what) {
    problems += "\r\n" + T("Dòng ") + std::to_string(lineNo) + ": " + what;
  };

  const std::vector<std::string> lines = LinesOfFile(content);
  std::vector<std::string> fields;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || (line[0] != '*' && line[0] != 'A')) continue;
    const int count = SplitFields(line, ",", fields);

    if (line[0] == '*') {
      LinetypeBuffer.Name = fields[1].substr(1);
      LinetypeBuffer.Description = count >= 2 ? fields[2] : std::string();
      continue;
    }

    // A pattern line. Every line type starts from an empty pattern; what a bracketed
    // entry does not name stays at its default (scale 1).
    LinetypeRecord& lt = LinetypeBuffer;
    lt.Flags = 0;
    lt.ElementCount = 0;
    lt.PatternLength = 0;
    lt.ShapeNumber = 0;
    for (int k = 1; k <= kMaxLinetypeElements; ++k) {
      lt.StyleIndex[k] = 0;
      lt.Kind[k] = kPlainDash;
      lt.Dash[k] = 0;
      lt.Scale[k] = 1;
      lt.Rotation[k] = 0;
      lt.XOffset[k] = 0;
      lt.YOffset[k] = 0;
      lt.Text[k].clear();
    }
    bool tooMany = false, bracketFirst = false, unclosed = false;
    bool dropping = false;  // elements past the 13th, and their bracketed entries
    for (int f = 2; f <= count; ++f) {
      const std::string& field = fields[f];
      if (!StartsWith(field, "[")) {
        if (lt.ElementCount == kMaxLinetypeElements) {
          tooMany = true;
          dropping = true;
          continue;
        }
        dropping = false;
        const int e = ++lt.ElementCount;
        lt.Kind[e] = kPlainDash;
        lt.Dash[e] = LeadingValue(field);
        lt.PatternLength += std::fabs(lt.Dash[e]);
        continue;
      }
      // A bracketed entry belongs to the element before it.
      const int e = lt.ElementCount;
      const bool keep = e >= 1 && !dropping;
      if (e == 0) bracketFirst = true;
      if (keep) {
        if (field.size() >= 2 && field[1] == '"') {
          lt.Kind[e] = kTextElement;
          lt.Text[e] = field.size() > 3 ? field.substr(2, field.size() - 3) : std::string();
        } else {
          lt.Kind[e] = kShapeElement;
        }
      }
      int g = f;
      while (!EndsWith(fields[g], ']')) {
        if (g == count) {
          unclosed = true;
          break;
        }
        const std::string& part = fields[++g];
        if (!keep) continue;
        if (StartsWith(part, "S=")) {
          lt.Scale[e] = static_cast<float>(LeadingValue(std::string_view(part).substr(2)));
        } else if (StartsWith(part, "R=")) {
          lt.Rotation[e] = static_cast<float>(LeadingValue(std::string_view(part).substr(2)));
        } else if (StartsWith(part, "X=")) {
          lt.XOffset[e] = LeadingValue(std::string_view(part).substr(2));
        } else if (StartsWith(part, "Y=")) {
          lt.YOffset[e] = LeadingValue(std::string_view(part).substr(2));
        } else {
          lt.StyleIndex[e] = FindTextStyle(part);
        }
      }
      f = g;
    }
    if (tooMany) report(n + 1, T("quá 13 phần tử, chỉ giữ 13 phần tử đầu"));
    if (bracketFirst) report(n + 1, T("mục trong [ ] đứng trước phần tử đầu tiên, bị bỏ qua"));
    if (unclosed) report(n + 1, T("thiếu dấu ]"));
    AddLinetype(LinetypeBuffer);
  }

  if (!problems.empty()) {
    host_->ShowMessage(T("Tệp kiểu đường: ") + PathForMessage(path) + problems);
  }
  return true;
} catch (const std::bad_alloc&) {
  ReadRefusal why;
  why.error = ENOMEM;
  host_->ShowMessage(ReadRefusalMessage(path, why));
  return false;
}

namespace {
constexpr size_t kFixedLinetypes = kLinetypeContinuous + 1;  // BYLAYER, BYBLOCK, CONTINUOUS
}

// The file is read into the table as LoadLinetypeFile reads it (its text elements
// find their styles by name), and the table and the buffer it is read through are
// put back afterwards.
bool Drawing::ReadLinetypeTable(const std::string& path, std::vector<LinetypeRecord>& table) {
  std::vector<LinetypeRecord> kept = Linetypes;
  const LinetypeRecord buffer = LinetypeBuffer;
  if (Linetypes.size() > kFixedLinetypes) Linetypes.resize(kFixedLinetypes);
  ReindexTables();
  const bool read = LoadLinetypeFile(path, MissingLinetypeFile::kKeepDrawing);
  if (read) table = std::move(Linetypes);
  Linetypes = std::move(kept);
  LinetypeBuffer = buffer;
  ReindexTables();
  return read;
}

void Drawing::ReplaceLinetypeTable(std::vector<LinetypeRecord> table, std::vector<int32_t>* remap) {
  std::vector<LinetypeRecord> old = std::move(Linetypes);
  Linetypes = std::move(table);
  ReindexTables();

  // Old number -> new number, by name (outer blanks removed, letter case ignored).
  // The fixed entries keep their numbers; a loaded name is looked for among the
  // loaded entries only, so that a pattern is never taken for BYLAYER or BYBLOCK.
  auto key = [](const std::string& name) {
    std::string k(TrimBlanks(name));
    for (char& c : k) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return k;
  };
  std::unordered_map<std::string, int32_t> loaded;
  for (size_t i = Linetypes.size(); i-- > kFixedLinetypes;) loaded[key(Linetypes[i].Name)] = static_cast<int32_t>(i);
  std::vector<int32_t> map(old.size(), kLinetypeContinuous);
  for (size_t i = 0; i < old.size(); ++i) {
    if (i < kFixedLinetypes) {
      map[i] = static_cast<int32_t>(i);
      continue;
    }
    const auto it = loaded.find(key(old[i].Name));
    if (it != loaded.end()) map[i] = it->second;
  }

  auto moved = [&map](int64_t n) { return static_cast<int16_t>(RemapLinetype(map, n)); };
  for (size_t i = 1; i < Layers.size(); ++i) Layers[i].LineType = moved(Layers[i].LineType);
  for (size_t i = 1; i < Entities.size(); ++i) Entities[i].LineType = moved(Entities[i].LineType);
  for (size_t i = 1; i < BlockEntities.size(); ++i) {
    BlockEntities[i].LineType = moved(BlockEntities[i].LineType);
  }
  for (size_t i = 1; i < Blocks.size(); ++i) Blocks[i].LineType = moved(Blocks[i].LineType);
  CurrentEntity.LineType = moved(CurrentEntity.LineType);
  CurrentLinetype = RemapLinetype(map, CurrentLinetype);
  if (remap) *remap = std::move(map);
}

}  // namespace qv::draw
