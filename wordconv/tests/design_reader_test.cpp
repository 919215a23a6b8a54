// The design report reader against the report that the engine writes (through
// qjob) for the design fixture network.
#include "reader_test_util.h"

namespace qv::readertest {
namespace {

TEST(DesignReader, DesignTablesEndWithTheirSummaryRows) {
  ScratchDir dir;
  const std::string report =
      RunJob(dir, "design-plan", EngineFixture("plan/design.txt"), "tk.txt", "time=08:30:15", "TK.DCX",
             {{EngineFixture("plan/design.xy"), "TK.XY"}});
  ASSERT_FALSE(report.empty());
  const Document doc = ConvertAndDump(dir, report);
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  EXPECT_EQ(fs::path(Convert(report).document).filename(), "TK_DCX.DOC");

  ASSERT_EQ(Shapes(doc), (std::vector<std::pair<int, int>>{
                             {9, 3}, {5, 4}, {7, 7}, {21, 7}, {13, 5}, {15, 4}, {6, 4}}));
  EXPECT_EQ(doc.paragraphs[0].text, "THÀNH QUẢ TÍNH TOÁN THIẾT KẾ LƯỚI MẶT BẰNG");
  EXPECT_EQ(doc.paragraphs[1].text, "Thiết kế lưới đường chuyền cấp 2");  // converted, case kept
  EXPECT_EQ(doc.TitleOf(1), "BẢNG 2: SỐ LIỆU KHỞI TÍNH");
  EXPECT_EQ(doc.TitleOf(2), "BẢNG 3: TỌA ĐỘ CÁC ĐIỂM THIẾT KẾ");
  EXPECT_EQ(doc.TitleOf(4), "BẢNG 5: KÝ HIỆU VÀ GIÁ TRỊ GÓC THIẾT KẾ");
  EXPECT_EQ(doc.TitleOf(6), "BẢNG 7: KÝ HIỆU VÀ GIÁ TRỊ PHƯƠNG VỊ THIẾT KẾ");

  const DocTable& parameters = doc.tables[0];
  EXPECT_EQ(parameters.Text(5, 2), "Số góc thiết kế");
  EXPECT_EQ(parameters.Text(7, 3), "2");
  EXPECT_EQ(parameters.Text(9, 2), "Sai số đo cạnh");

  // A point with one neighbour (C) has no span.
  EXPECT_EQ(doc.tables[3].spans,
            (std::set<Span>{{2, 1, 4, 1}, {5, 1, 7, 1}, {8, 1, 10, 1}, {11, 1, 12, 1}, {13, 1, 15, 1},
                            {16, 1, 18, 1}, {19, 1, 20, 1}}));

  // Angles: summary rows Min and Max, dotted inside the data and inside the summary.
  const DocTable& angles = doc.tables[4];
  EXPECT_EQ(angles.spans, (std::set<Span>{{1, 1, 2, 1}, {1, 2, 1, 4}, {1, 5, 2, 5}}));
  EXPECT_EQ(Trimmed(angles.Text(12, 1)), "Min");
  EXPECT_EQ(Trimmed(angles.Text(13, 4)), "TRAMTHIE");
  EXPECT_EQ(angles.widths, (std::map<int, int>{{1, 851}, {2, 1418}, {3, 1418}, {4, 1418}, {5, 1985}}));
  EXPECT_FALSE(angles.Dotted(11, 1, 'b'));  // data rows and summary rows parted by a solid line
  EXPECT_TRUE(angles.Dotted(12, 1, 'b'));
  EXPECT_TRUE(angles.Dotted(10, 1, 'b'));

  // Distances: the mean side length's label is one cell over columns 1 to 3.
  const DocTable& distances = doc.tables[5];
  EXPECT_EQ(distances.spans, (std::set<Span>{{1, 1, 2, 1}, {1, 2, 1, 3}, {1, 4, 2, 4}, {15, 1, 15, 3}}));
  EXPECT_EQ(Trimmed(distances.Text(15, 1)), "Chiều dài cạnh trung bình");
  EXPECT_EQ(Trimmed(distances.Text(15, 4)), "981.466");
  EXPECT_EQ(Trimmed(distances.Text(14, 1)), "Max");
  EXPECT_FALSE(distances.Dotted(14, 1, 'b'));
  EXPECT_TRUE(distances.Dotted(13, 1, 'b'));

  // Azimuths: the fourth column keeps no fixed width.
  const DocTable& azimuths = doc.tables[6];
  EXPECT_EQ(azimuths.Text(1, 4), "Phương vị thiết kế/(o     '      \")");
  EXPECT_EQ(azimuths.widths.at(1), 851);
  EXPECT_EQ(azimuths.widths.at(3), 1418);

  const std::vector<std::string> texts = doc.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "\t2. Điểm yếu nhất: (P3      ) mp = 0.010(m)"), texts.end());
}

}  // namespace
}  // namespace qv::readertest
