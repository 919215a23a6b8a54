// The .tc report reader.
#include "readers.h"

namespace qv::wordconv {

void ConvertTransformationReport(WordSession& /*session*/, const std::string& path) { ReaderNotAvailable(path); }

}  // namespace qv::wordconv
