// Writing and reading DXF: a drawing of 500 000 entities written to memory and read
// back, in MB/s. After the benchmarks the same file is read and written by ezdxf
// (the system's python3-ezdxf) for comparison, when it is installed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawing.h"
#include "dxfreader.h"
#include "dxfwriter.h"
#include "savejob.h"
#include "textfile.h"

namespace {

using namespace qv::draw;

// The read benchmark checks that the drawing it reads back holds exactly this many entities.
constexpr int kEntities = 500000;

// Builds the drawing that both benchmarks share. It adds ten named layers and a block "MARK"
// holding one circle of radius 0.5. It then adds kEntities model entities in a cycle of ten: four
// lines, two points, a circle, an arc and a text. The tenth slot alternates between an insert and
// a four-vertex polyline.
void BuildLargeDrawing(Drawing& d) {
  d.InitKestDrawing();
  for (int l = 0; l < 10; ++l) d.GetOrAddLayer("LAYER" + std::to_string(l));
  d.CurrentBlock.Name = "MARK";
  d.CurrentBlock.BasePoint = {0, 0, 0};
  // The kBlock and kEndBlk calls bracket the circle, making it the block's content rather than a
  // model entity.
  d.AddEnt(kBlock, 0);
  d.DefObjToLayer(kCircle, 1, 0, kColorByLayer);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {0.5, 0, 0};
  d.AddEnt(kCircle, 0);
  d.AddEnt(kEndBlk, 0);
  for (int i = 0; i < kEntities; ++i) {
    // Places 1000 entities per row. x runs from 500000 up to 500000 + 999 * 1.234567 = 501233.33.
    // y rises by 2.345678 per row, up to 1200000 + 499 * 2.345678 = 1201170.49.
    const double x = 500000.0 + (i % 1000) * 1.234567, y = 1200000.0 + (i / 1000) * 2.345678;
    // Layers run 2..11 with the entity's place in the cycle.
    const int layer = 2 + i % 10;
    switch (i % 10) {
      case 0: case 1: case 2: case 3:
        d.DefObjToLayer(kLine, layer, 0, kColorByLayer);
        d.DefPoint1 = {x, y, 0};
        d.DefPoint2 = {x + 10.125, y + 3.75, 0};
        d.AddEnt(kLine, 0);
        break;
      case 4: case 5:
        d.DefObjToLayer(kPoint, layer, 0, 3);
        d.DefPoint1 = {x, y, 12.345};
        d.AddEnt(kPoint, 0);
        break;
      case 6:
        d.DefObjToLayer(kCircle, layer, 0, kColorByLayer);
        d.DefPoint1 = {x, y, 0};
        d.DefPoint2 = {x + 1.5, y, 0};
        d.AddEnt(kCircle, 0);
        break;
      case 7:
        d.DefObjToLayer(kArc, layer, 0, kColorByLayer);
        d.DefPoint1 = {x, y, 0};
        d.DefPoint0 = {x + 2, y, 0};
        d.DefPoint2 = {x, y + 2, 0};
        d.AddEnt(kArc, 0);
        break;
      case 8:
        d.DefObjToLayer(kText, layer, 0, kColorByLayer);
        d.CurrentText.AlignPoint = {x, y, 0};
        d.CurrentText.Height = 2.5;
        d.CurrentText.Justify = 66;
        d.CurrentText.Text.assign(1, 'P');
        d.CurrentText.Text += std::to_string(i);
        d.AddEnt(kText, 0);
        break;
      default:
        // Of the slots with i % 10 == 9, those with i % 20 == 9 become inserts (i = 9, 29, ...).
        // The others (i = 19, 39, ...) become polylines. So each twenty entities hold one of each.
        if (i % 20 == 9) {
          d.DefObjToLayer(kInsert, layer, 0, kColorByLayer);
          d.DefPoint1 = {x, y, 0};
          d.InsertParams.InsertBlockIndex = 1;
          d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1;
          d.AddEnt(kInsert, 0);
        } else {
          d.DefObjToLayer(kPolyline, layer, 0, kColorByLayer);
          d.AddEnt(kPolyline, 0);
          for (int v = 0; v < 4; ++v) {
            d.DefPoint1 = {x + v, y + (v % 2), 0};
            d.AddEnt(kVertex, 0);
          }
          d.AddEnt(kSeqEnd, 0);
        }
        break;
    }
  }
}

// These are the extents handed to the DXF writer for the header. They bound the base points
// computed in BuildLargeDrawing.
const DxfExtents kExtents{500000, 1200000, 501234, 1201173};

// Builds the drawing once, on first call, in function-local statics. The write benchmark and
// LargeFile then share it. The comma expression marks it built only after BuildLargeDrawing
// returns.
Drawing& Large() {
  static NullDrawingHost host;
  static Drawing d(&host);
  static bool built = false;
  if (!built) BuildLargeDrawing(d), built = true;
  return d;
}

// Serialises the large drawing once. The write benchmark reports its size, the read benchmark
// parses it, and main hands it to ezdxf.
const std::string& LargeFile() {
  static const std::string bytes = BuildDxfR14(kExtents, Large());
  return bytes;
}

void BM_WriteDxf500k(benchmark::State& state) {
  const Drawing& d = Large();
  size_t bytes = 0;
  std::string s;  // one buffer, as a writer that streams into its file reuses its own
  for (auto _ : state) {
    // This overload writes into s and reuses its buffer across iterations. The returning overload
    // allocates a new string.
    BuildDxfR14(kExtents, d, s);
    bytes += s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  // Size of the file in millions of bytes, not mebibytes.
  state.counters["MB"] = static_cast<double>(LargeFile().size()) / 1e6;
}
BENCHMARK(BM_WriteDxf500k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadDxf500k(benchmark::State& state) {
  const std::string& file = LargeFile();
  NullDrawingHost host;
  size_t bytes = 0;
  for (auto _ : state) {
    // A new drawing each iteration, initialised as the one written was, so read entities never
    // pile up across iterations.
    Drawing d(&host);
    d.InitKestDrawing();
    const DxfReadResult r = ReadDxfBytes(d, file, "large.dxf");
    // Flags the run as failed if the reader stops early or the entity count differs from what was
    // written.
    if (!r.complete || d.EntityCount() != kEntities) state.SkipWithError("not read whole");
    bytes += file.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReadDxf500k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // ezdxf on the same file, when the system has it.
  const std::string path = "/tmp/quorvil_bench_500k.dxf";
  // The exit status is nonzero when python3 is missing or cannot import ezdxf. The comparison is
  // then skipped and the program still exits with 0.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) {
    std::printf("ezdxf: not installed, comparison skipped\n");
    return 0;
  }
  if (!qv::WriteFileAtomic(path, LargeFile())) return 1;
  // The script's path is the checkout's, which may hold spaces: quoted for the shell.
  const std::string cmd = std::string("/usr/bin/python3 '") + QUORVIL_EZDXF_BENCH + "' '" + path + "'";
  // The script's exit status decides the program's own. The temporary file is removed whether the
  // script passed or failed.
  const int rc = std::system(cmd.c_str());
  std::remove(path.c_str());
  return rc == 0 ? 0 : 1;
}
