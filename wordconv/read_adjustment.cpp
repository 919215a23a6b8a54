// The .bs report reader.
#include "readers.h"

namespace qv::wordconv {

void ConvertAdjustmentReport(WordSession& /*session*/, const std::string& path) { ReaderNotAvailable(path); }

}  // namespace qv::wordconv
