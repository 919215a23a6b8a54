// qdoc: converts reports into documents without the converter's window, the
// way the converter's dispatch does, and says where each document went.
// Messages go to stderr in UTF-8.
//
// Test and inspection tooling: built next to the programs, never installed.
#include <cstdio>
#include <string>

#include "readers.h"
#include "tcvn3.h"

namespace {

class StderrHost : public qv::wordconv::ConverterHost {
 public:
  void Yield() override {}
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "%s\n", qv::Tcvn3ToUtf8(text).c_str());
  }
  void OpenDocument(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: qdoc <report> ...\n"
                 "Converts each report (.kl .bs .dcx .dc .tc) into its document beside it.\n"
                 "exit status: 0 all saved, 1 some report not converted.\n");
    return 64;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    StderrHost host;
    if (qv::wordconv::ConvertReportFile(path, host) == qv::wordconv::ConvertOutcome::Saved) {
      std::printf("%s\n",
                  qv::wordconv::DocumentPath(path, qv::wordconv::KindOfReport(path)).c_str());
    } else {
      status = 1;
    }
  }
  return status;
}
