// The .kl report reader.
#include "readers.h"

namespace qv::wordconv {

void ConvertCheckReport(WordSession& /*session*/, const std::string& path) { ReaderNotAvailable(path); }

}  // namespace qv::wordconv
