#include "xyh.h"

#include <vector>

#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv::draw {

namespace {

struct XyhTargets {
  std::string* name;
  double *x, *y, *h;
  std::string* code;
  double *s, *hmn, *hl, *hr, *hvl;  // null for point lines
};

std::string ParseXyh(std::string_view order, std::string_view line, const XyhTargets& t) {
  static const std::string kTen = T("Tên"), kMa = T("Mã");
  std::vector<std::string> fields, tokens;
  const int n = SplitFields(line, " ", fields);
  const int m = SplitFields(order, "_", tokens);
  t.name->clear();
  t.code->clear();
  for (double* v : {t.x, t.y, t.h, t.s, t.hmn, t.hl, t.hr, t.hvl})
    if (v) *v = 0;

  std::string problem;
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

}  // namespace qv::draw
