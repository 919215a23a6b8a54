/*
 * Reads survey point lines whose fields are named by a template, and turns arrays of points into
 * drawing entities. ParseXyh does the reading for both the point form and the cross-section form.
 * The two public readers differ only in which result pointers they hand it: a null pointer makes
 * its token's field be skipped. MakePntsEntsFromXYH writes each entity through the drawing's
 * current text, DefPoint1 and per-type layer setting, then calls AddEnt, so each setting must be
 * made before the entity it is for.
 */
#include "xyh.h"

#include <algorithm>
#include <vector>

#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv::draw {

namespace {

// Where each token's field goes; S and the four section heights stay null for point lines, so
// their fields are passed over.
struct XyhTargets {
  std::string* name;
  double *x, *y, *h;
  std::string* code;
  double *s, *hmn, *hl, *hr, *hvl;  // null for point lines
};

// Pairs the template's tokens with the line's fields by position, reading index 1 up to the
// smaller of the two counts; element 0 of either split is never read. A repeated token keeps the
// last field it meets. Returns the message for the first field that is not a number, or empty.
std::string ParseXyh(std::string_view order, std::string_view line, const XyhTargets& t) {
  // Built once, on the first call.
  static const std::string kTen = T("Tên"), kMa = T("Mã");
  std::vector<std::string> fields, tokens;
  const int n = SplitFields(line, " ", fields);
  const int m = SplitFields(order, "_", tokens);
  t.name->clear();
  t.code->clear();
  // Every result starts cleared, including those whose token the template lacks or that the line
  // is too short to reach.
  for (double* v : {t.x, t.y, t.h, t.s, t.hmn, t.hl, t.hr, t.hvl})
    if (v) *v = 0;

  std::string problem;
  // A null target skips the field with no message. The value is stored even when the check fails:
  // a Y field "12a" still leaves y at LeadingValue of that text. Only the first such field is
  // named.
  auto number = [&](double* target, const std::string& field) {
    if (!target) return;
    *target = LeadingValue(field);
    if (!IsNumeric(field) && problem.empty())
      problem = T("Không phải số: ") + (field.empty() ? std::string("\"\"") : field);
  };
  for (int i = 1; i <= m && i <= n; ++i) {
    const std::string& tok = tokens[static_cast<size_t>(i)];
    const std::string& f = fields[static_cast<size_t>(i)];
    if (tok == kTen || tok == "Name") *t.name = f;
    else if (tok == "X") number(t.x, f);
    else if (tok == "Y") number(t.y, f);
    else if (tok == "H" || tok == "Z") number(t.h, f);
    else if (tok == kMa || tok == "Code") *t.code = f;
    else if (tok == "S") number(t.s, f);
    else if (tok == "Hmn") number(t.hmn, f);
    else if (tok == "HL") number(t.hl, f);
    else if (tok == "HR") number(t.hr, f);
    else if (tok == "HVL") number(t.hvl, f);
  }
  return problem;
}

}  // namespace

std::string LineInPutXYH(std::string_view OrderTp, std::string_view TextLine, std::string& TenDiem,
                         double& x, double& y, double& H, std::string& Code) {
  return ParseXyh(OrderTp, TextLine,
                  {&TenDiem, &x, &y, &H, &Code, nullptr, nullptr, nullptr, nullptr, nullptr});
}

bool LineInPutSectionXYH(std::string_view OrderTp, std::string_view TextLine, std::string& TenDiem,
                         double& S, double& x, double& y, double& H, std::string& Code,
                         double& Hmn, double& HL, double& HR, double& HVL, std::string* problem) {
  std::string p = ParseXyh(OrderTp, TextLine, {&TenDiem, &x, &y, &H, &Code, &S, &Hmn, &HL, &HR, &HVL});
  if (problem) *problem = std::move(p);
  return false;
}

void MakePntsEntsFromXYH(Drawing& d, int32_t ViewType, double txtHeight, std::string_view LaOfPnts,
                         double txtDX, double txtDY, const std::vector<std::string>& TenDiem,
                         const std::vector<double>& x, const std::vector<double>& y,
                         const std::vector<double>& H, const std::vector<std::string>& Code,
                         int32_t PntsCount) {
  // Justifications: "Dưới-Tâm" (bottom centre), "Trên-Tâm" (top centre), "Giữa-Phải" (middle right).
  constexpr int16_t kBottomCentre = 66, kTopCentre = 68, kMiddleRight = 40;
  // Cut to the shortest array less its unused element 0. The sum is signed, so an empty vector
  // gives -1 instead of wrapping. PntsCount 10 with x.size() 6 gives 5; any empty array, or a
  // negative PntsCount, gives 0.
  int64_t n = PntsCount;
  for (size_t size : {TenDiem.size(), x.size(), y.size(), H.size(), Code.size()})
    n = std::min<int64_t>(n, static_cast<int64_t>(size) - 1);
  const auto count = static_cast<size_t>(std::max<int64_t>(n, 0));

  // Looks the layer up by name, adding it when absent, and sets its colour on every call, so an
  // existing layer of that name is recoloured.
  auto layer = [&](std::string_view name, int16_t color) {
    const int32_t l = d.GetOrAddLayer(name);
    d.Layers[static_cast<size_t>(l)].Color = color;
    return l;
  };
  // Fills the drawing's current text record and adds a text entity from it; the layer comes from
  // the last DefObjToLayer for kText.
  auto text = [&](double tx, double ty, int16_t justify, const std::string& s) {
    TextRecord& t = d.CurrentText;
    t.Height = txtHeight;
    t.Justify = justify;
    t.AlignPoint.X = t.InsPoint.X = tx;
    t.AlignPoint.Y = t.InsPoint.Y = ty;
    t.Text = s;
    d.AddEnt(kText, 0);
  };

  d.DefObjToLayer(kText, layer("TenDiem", 1), 0, kColorByLayer);
  // Drawing X is survey y. Names and heights share the shifted point; bottom-centre and top-centre
  // justification puts them on either side of it.
  for (size_t i = 1; i <= count; ++i) text(txtDX + y[i], txtDY + x[i], kBottomCentre, TenDiem[i]);

  d.DefObjToLayer(kText, layer("Docao", 2), 0, kColorByLayer);
  for (size_t i = 1; i <= count; ++i) text(txtDX + y[i], txtDY + x[i], kTopCentre, FormatNumber(H[i], ".00"));

  d.DefObjToLayer(kText, layer("MaDiem", 3), 0, kColorByLayer);
  for (size_t i = 1; i <= count; ++i)
    if (!Code[i].empty()) text(y[i], x[i], kMiddleRight, Code[i]);

  const int32_t points = layer(LaOfPnts, 3);
  d.DefObjToLayer(kPoint, points, 0, kColorByLayer);
  for (size_t i = 1; i <= count; ++i) {
    d.DefPoint1 = {y[i], x[i], H[i]};
    d.AddEnt(kPoint, 0);
  }
  if (ViewType != 0 && count > 0) {  // no points: no entity at all
    // The polyline header, then one vertex per point in array order, then kSeqEnd to close the
    // sequence.
    d.DefObjToLayer(kPolyline, points, 0, kColorByLayer);
    d.AddEnt(kPolyline, 0);
    for (size_t i = 1; i <= count; ++i) {
      d.DefPoint1 = {y[i], x[i], H[i]};
      d.AddEnt(kVertex, 0);
    }
    d.AddEnt(kSeqEnd, 0);
  }
}

}  // namespace qv::draw
