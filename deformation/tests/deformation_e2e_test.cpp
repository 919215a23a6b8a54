// End to end: two levelling adjustments of one network, run headless as their
// dialog runs them; their height lists are two survey cycles of a settlement table.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../common/tests/run_program.h"
#include "../../common/tests/temp_folder.h"
#include "../../engine/tests/recording_host.h"
#include "deformation.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Collects the report text the analysis writes: SetViewText replaces it and AppendViewText adds to
// it.
class View : public ReportSink {
 public:
  void SetViewText(const std::string& t) override { text = t; }
  void AppendViewText(const std::string& t) override { text += t; }
  std::string text;
};

// Data files are TCVN3 with CRLF endings: T converts the UTF-8 text, and each \n gets a \r in
// front.
std::string DataFile(std::string_view utf8) {
  std::string out;
  for (char c : T(utf8)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(DeformationEndToEnd, TwoLevellingAdjustmentsGiveTheSettlementTable) {
  const test::TempFolder folder("qv_deformation_e2e");
  const fs::path& dir = folder.Dir();
  // One network (A and B known, P new) observed twice; P sank by 4 mm.
  const char* observed[] = {"1 1 2 1.000 1\n2 2 3 1.006 1\n", "1 1 2 0.996 1\n2 2 3 1.010 1\n"};
  const char* dates[] = {"01/05/2009", "01/06/2009"};
  std::string cycles[2];
  for (int i = 0; i < 2; ++i) {
    // Each cycle is written as its own input file and adjusted by running the qjob program.
    const std::string input = (dir / ("lan" + std::to_string(i + 1) + ".txt")).string();
    ASSERT_TRUE(WriteFileAtomic(
        input, DataFile(std::string("Test\n2 1 2 20\n1 10.000\n3 12.000\nA\nP\nB\n") + observed[i] +
                        "  1  1  2  3\n")));
    const int status =
        test::RunProgram({std::string(QUORVIL_BIN_DIR) + "/qjob", "adjust-level", input,
                          "AdjustMethod=2", "dcKieuLuoi=2", "nDecimal=0.0000",
                          std::string("date=") + dates[i]});
    // A non-zero or abnormal exit stops the test and names that cycle's input.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << input;
    // The user names the cycle at the end of the list's first line.
    cycles[i] = (dir / ("LAN" + std::to_string(i + 1) + ".HHH")).string();
    std::string list;
    ASSERT_TRUE(ReadFileBytes(cycles[i], list));
    // The cycle name goes just before the first CRLF, at the end of the first line.
    list.insert(list.find("\r\n"), i == 0 ? "I" : "II");
    ASSERT_TRUE(WriteFileAtomic(cycles[i], list));
  }

  DeformationAnalysis d;
  View view;
  RecordingHost host;
  TableRunFiles files;
  files.Base = cycles[0];
  files.Current = cycles[1];
  ASSERT_TRUE(d.ComputeSettlementParameters(files, view, host));
  std::string rows;
  // Each line is trimmed of blanks so padding does not affect the comparison.
  for (const std::string& line : SplitLines(view.text)) rows += std::string(TrimBlanks(line)) + "\n";
  EXPECT_EQ(Tcvn3ToUtf8(rows),
            "\n"
            "Mức so sánh giữa chu kỳ: II so với chu kỳ I\n"
            "=================================================\n"
            "|   |        |    Độ cao (m)     |  Độ lún (mm) |\n"
            "|STT|Tên điểm|-------------------|--------------|\n"
            "|   |        |Chu kỳ CS|C.kỳ tính|   S   |V/thg |\n"
            "=================================================\n"
            "| 1 |P       |  10.9970|  10.9930|   -4.0|  -4.0|\n"
            "| 2 |A       |  10.0000|  10.0000|    0.0|   0.0|\n"
            "| 3 |B       |  12.0000|  12.0000|    0.0|   0.0|\n"
            "-------------------------------------------------\n"
            "|          Trung bình:           |   -1.3|  -1.3|\n"
            "|          Lớn nhất  :           |   -4.0|  -4.0|\n"
            "|          Nhỏ nhất  :           |    0.0|   0.0|\n"
            "|          Độ lệch   :           |   -4.0|  -4.0|\n"
            "=================================================\n");
}

}  // namespace
}  // namespace qv
