// The .dcx report reader.
#include "readers.h"

namespace qv::wordconv {

void ConvertDesignReport(WordSession& /*session*/, const std::string& path) { ReaderNotAvailable(path); }

}  // namespace qv::wordconv
