// The .dc report reader.
#include "readers.h"

namespace qv::wordconv {

void ConvertLevellingReport(WordSession& /*session*/, const std::string& path) { ReaderNotAvailable(path); }

}  // namespace qv::wordconv
