// Helpers of the report reader tests: a scratch folder, the engine's reports
// made by qjob from the engines' own fixture networks, and the written
// document read back through python-docx (fixtures/read_docx.py) into plain tables.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../common/tests/run_program.h"
#include "../../common/tests/temp_folder.h"
#include "readers.h"
#include "wordconv_test_util.h"

namespace qv::readertest {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Runs the program with its output and error stream into the file `out`; its
// exit status, -1 when it did not exit.
inline int RunCommand(const std::vector<std::string>& args, const std::string& out) {
  return qv::test::ExitCode(qv::test::RunProgram(args, {out, out}));
}

// A folder of its own for every test, removed afterwards.
class ScratchDir : public qv::test::TempFolder {
 public:
  ScratchDir() : TempFolder("qv_reader") {}
};

// Runs qjob on a copy of a fixture; `extra` copies more fixture files (source,
// name in the scratch folder). Returns the report's path, or "" with a failure.
inline std::string RunJob(const ScratchDir& dir, const std::string& job, const std::string& fixture,
                          const std::string& input, const std::string& options,
                          const std::string& report,
                          const std::vector<std::pair<std::string, std::string>>& extra = {}) {
  WriteAll(dir.Path(input), ReadAll(fixture));
  for (const auto& [from, to] : extra) WriteAll(dir.Path(to), ReadAll(from));
  const int status = RunCommand(
      qv::test::Arguments({std::string(QUORVIL_BIN_DIR) + "/qjob", job, dir.Path(input)}, options),
      dir.Path("qjob.out"));
  EXPECT_EQ(status, 0) << "qjob " << job << " " << input << " " << options << "\n"
                       << ReadAll(dir.Path("qjob.out"));
  const std::string path = dir.Path(report);
  EXPECT_TRUE(fs::exists(path)) << path;
  return status == 0 ? path : std::string();
}

// ---------------------------------------------------------------------------
// The document as the read-back script (fixtures/read_docx.py) lists it.

struct DocCell {
  char align = '-';  // of its first paragraph: '0' left, '1' centred, '2' right, '-' unset
  char bold = '-';   // '1' all its runs bold, '0' otherwise
  std::string text;  // paragraphs joined by "/"
};

using Span = std::array<int, 4>;  // r1, c1, r2, c2

struct DocTable {
  int rows = 0, cols = 0;
  size_t paragraphsBefore = 0;                        // body paragraphs written before the table
  std::set<Span> spans;                               // merged blocks of more than one grid cell
  std::map<std::pair<int, int>, DocCell> cells;       // by the block's top-left grid cell
  std::map<std::pair<int, int>, std::string> dotted;  // dotted sides: letters of t, l, b, r
  std::map<int, int> widths;                          // twips by column

  const DocCell& Cell(int r, int c) const {
    static const DocCell none{'?', '?', "<no cell>"};
    auto it = cells.find({r, c});
    return it == cells.end() ? none : it->second;
  }
  std::string Text(int r, int c) const { return Cell(r, c).text; }
  // A side of the cell drawn dotted: 't', 'l', 'b' or 'r'; any side without.
  bool Dotted(int r, int c, char side = 0) const {
    auto it = dotted.find({r, c});
    if (it == dotted.end()) return false;
    return side ? it->second.find(side) != std::string::npos : !it->second.empty();
  }
};

struct DocParagraph {
  char align = '-';
  std::string text;
};

struct Document {
  bool ok = false;
  std::string error;
  std::vector<DocParagraph> paragraphs;
  std::vector<DocTable> tables;

  // The title written just before table k (0-based): the last non-empty
  // paragraph before it.
  std::string TitleOf(size_t k) const {
    for (size_t i = tables[k].paragraphsBefore; i > 0; --i)
      if (!paragraphs[i - 1].text.empty()) return paragraphs[i - 1].text;
    return {};
  }
  size_t Count(const std::string& text) const {
    return std::count_if(paragraphs.begin(), paragraphs.end(),
                         [&](const DocParagraph& p) { return p.text == text; });
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const DocParagraph& p : paragraphs) out.push_back(p.text);
    return out;
  }
};

// The text between the first and the last "|" of a listing line, and what
// follows the last.
inline bool Between(const std::string& line, std::string& text, std::string& rest) {
  const size_t a = line.find('|'), b = line.rfind('|');
  if (a == std::string::npos || b == a) return false;
  text = line.substr(a + 1, b - a - 1);
  rest = line.substr(b + 1);
  return true;
}

// Reads the document back through python-docx. python-docx missing: ok false
// and error "skip".
inline Document DumpDocument(const std::string& docPath, const std::string& scratch) {
  Document doc;
  const std::string out = scratch + ".listing";
  const int status = RunCommand(
      {"/usr/bin/python3", std::string(QUORVIL_WORDCONV_FIXTURES) + "/read_docx.py", docPath}, out);
  if (status == 77 || status == 127 || !fs::exists("/usr/bin/python3")) {
    doc.error = "skip";
    return doc;
  }
  if (status != 0) {
    doc.error = ReadAll(out);
    return doc;
  }
  std::istringstream in(ReadAll(out));
  std::string line, text, rest;
  DocTable* table = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("P ", 0) == 0 && Between(line, text, rest)) {
      table = nullptr;
      doc.paragraphs.push_back({line[2], text});
    } else if (line.rfind("T ", 0) == 0) {
      doc.tables.emplace_back();
      table = &doc.tables.back();
      std::istringstream t(line.substr(2));
      char x = 0;
      std::string word;
      t >> table->rows >> x >> table->cols >> word;
      for (int c = 1, w = 0; t >> w; ++c) table->widths[c] = w;
      table->paragraphsBefore = doc.paragraphs.size();
    } else if (table && line.rfind("  ", 0) == 0) {
      int r = 0, c = 0;
      if (std::sscanf(line.c_str(), " %d,%d", &r, &c) != 2) continue;
      int r0 = 0, c0 = 0;
      if (line.find(" = ") != std::string::npos &&
          std::sscanf(line.c_str() + line.find(" = ") + 3, "%d,%d", &r0, &c0) == 2) {
        // A slot of a merged block: the block reaches it.
        Span grown{r0, c0, r, c};
        for (auto it = table->spans.begin(); it != table->spans.end(); ++it) {
          if ((*it)[0] == r0 && (*it)[1] == c0) {
            grown = {r0, c0, std::max((*it)[2], r), std::max((*it)[3], c)};
            table->spans.erase(it);
            break;
          }
        }
        table->spans.insert(grown);
      } else if (Between(line, text, rest)) {
        std::istringstream f(rest);
        std::string alignment, sides;
        f >> alignment >> sides;
        DocCell cell;
        cell.align = alignment.empty() ? '-' : alignment[0];
        cell.bold = !alignment.empty() && alignment.back() == 'B' ? '1' : '0';
        cell.text = text;
        table->cells[{r, c}] = cell;
        if (!sides.empty()) table->dotted[{r, c}] = sides;
      }
    }
  }
  doc.ok = true;
  return doc;
}

// A report converted the way the converter's dispatch does it.
struct Conversion {
  wordconv::ConvertOutcome outcome = wordconv::ConvertOutcome::Failed;
  std::vector<std::string> messages;  // UTF-8
  std::string document;               // its path
};

inline Conversion Convert(const std::string& report) {
  wordconv::test::RecordingHost host;
  Conversion c;
  c.outcome = wordconv::ConvertReportFile(report, host);
  c.messages = host.messages;
  c.document = wordconv::DocumentPath(report, wordconv::KindOfReport(report));
  return c;
}

// Converts the report and reads the document back; `doc.error` is "skip" when
// python-docx is missing.
inline Document ConvertAndDump(const ScratchDir& dir, const std::string& report) {
  const Conversion c = Convert(report);
  EXPECT_EQ(c.outcome, wordconv::ConvertOutcome::Saved) << report;
  EXPECT_TRUE(c.messages.empty()) << (c.messages.empty() ? "" : c.messages[0]);
  if (c.outcome != wordconv::ConvertOutcome::Saved) return Document{};
  return DumpDocument(c.document, dir.Path("doc"));
}

#define QV_SKIP_WITHOUT_PYTHON_DOCX(doc)                                        \
  do {                                                                          \
    if ((doc).error == "skip") GTEST_SKIP() << "python3-docx is not installed"; \
    ASSERT_TRUE((doc).ok) << (doc).error;                                       \
  } while (0)

// The engine's and the transformations' own fixture files.
inline std::string EngineFixture(const std::string& name) {
  return std::string(QUORVIL_ENGINE_FIXTURES) + "/" + name;
}
inline std::string TransformFixture(const std::string& name) {
  return std::string(QUORVIL_TRANSFORM_FIXTURES) + "/" + name;
}

inline std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Row and column counts of every table, in document order.
inline std::vector<std::pair<int, int>> Shapes(const Document& doc) {
  std::vector<std::pair<int, int>> out;
  for (const DocTable& t : doc.tables) out.emplace_back(t.rows, t.cols);
  return out;
}

}  // namespace qv::readertest
