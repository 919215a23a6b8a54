// The levelling jobs: the least-squares adjustment of a levelling network
// (report .DC and height list .HHH) and the accuracy design of a planned one
// (report .DC). The dialog copies its options into state.Options and runs the
// file's syntax check first; a job runs only on a file that passed it, and
// still refuses, with a message, a file that changed since.
//
// Each job builds its results in memory and writes them only when they are
// complete, each file through a temporary file renamed over the old one, so a
// failed run leaves the results of an earlier run untouched. A missing library
// or function, a new point no height difference reaches, a singular system, a
// damaged file or a result path that cannot be used all end the job with a
// message through the host, no result file and a failed JobResult. A value too
// wide for its field of the report or the list is written with the decimals
// that fit (stars only when even its whole number does not); after saving, the
// job says so once, naming the first such value. A point name longer than its
// 8 characters is written cut, and the same message names the first one cut
// and the first two different names written alike.
#pragma once

#include <string>

#include "engine_state.h"
#include "host.h"
#include "job.h"
#include "library.h"
#include "report.h"

namespace qv {

// Adjusts the levelling network file at `inputPath` (UTF-8 file-system path).
// Options read: AdjustMethod, DeviationLimit (metres), dcKieuLuoi, dcDonVi_H,
// dcDonVi_hh, nDecimal. The times of the report's footer and the date of the
// height list come from `clock`.
JobResult AdjustLevellingNetwork(EngineState& state, Library& lib, Host& host,
                                 const std::string& inputPath,
                                 JobClock& clock = DefaultJobClock());

// Approximate heights of the new points (1..NumNewPoints) from the height
// differences in state: each new point takes its height from the first height
// difference, sweeping the records in file order again and again, that links it
// to a point whose height is known by then. False after the message "Thiếu điều
// kiện, không tính được độ cao gần đúng!" when some new point stays unreached.
bool ComputeApproxHeights(EngineState& state, Host& host);

// The accuracy design of the levelling design file at `inputPath`: the known
// heights fixed, the weights from the planned lengths.
JobResult DesignLevellingNetwork(EngineState& state, Library& lib, Host& host,
                                 const std::string& inputPath,
                                 JobClock& clock = DefaultJobClock());

}  // namespace qv
