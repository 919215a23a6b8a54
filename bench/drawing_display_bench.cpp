// Timing of the drawing's display: redraw of many entities at the extents and
// zoomed in, the rebuild of the virtual space, and a pick over a large drawing.
// Runs on the recording canvas (counting only) and on the Qt canvas over an image.
#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>
#include <random>

#include "display.h"
#include "fake_canvas.h"
#include "qt_canvas.h"

namespace qv::draw {
namespace {

// A drawing of `n` entities scattered over 10000 x 6000 units: short lines (70%),
// circles (15%), four-vertex polylines (10%) and arcs (5%).
std::unique_ptr<Drawing> MakeDrawing(int n, Canvas& picture) {
  auto d = std::make_unique<Drawing>();
  d->Display.SetScreenGeometry(picture.Width(), picture.Height());
  d->Display.Picture = &picture;
  d->InitKestDrawing();
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> X(0, 10000), Y(0, 6000), D(-20, 20), R(1, 15);
  for (int i = 0; i < n; ++i) {
    const double x = X(rng), y = Y(rng);
    const int k = i % 20;
    if (k < 14) {
      d->DefObjToLayer(kLine, 1, 2, 1 + i % 7);
      d->DefPoint1 = {x, y, 0};
      d->DefPoint2 = {x + D(rng), y + D(rng), 0};
      d->AddEnt(kLine, 0);
    } else if (k < 17) {
      d->DefObjToLayer(kCircle, 1, 2, 256);
      d->DefPoint1 = {x, y, 0};
      d->DefPoint2 = {x + R(rng), y, 0};
      d->AddEnt(kCircle, 0);
    } else if (k < 19) {
      d->DefObjToLayer(kPolyline, 1, 2, 4);
      d->AddEnt(kPolyline, 0);
      for (int v = 0; v < 4; ++v) {
        d->DefPoint1 = {x + D(rng), y + D(rng), 0};
        d->AddEnt(kVertex, 0);
      }
      d->AddEnt(kSeqEnd, 0);
    } else {
      d->DefObjToLayer(kArc, 1, 2, 2);
      d->DefPoint1 = {x, y, 0};
      d->DefPoint0 = {x + 10, y, 0};
      d->DefPoint2 = {x, y + 10, 0};
      d->AddEnt(kArc, 0);
    }
  }
  return d;
}

void ZoomToTenth(Drawing& d) {
  ViewRecord& v = d.Display.CurrentView;
  v.Width /= std::sqrt(10.0);
  v.Height /= std::sqrt(10.0);  // a tenth of the area
}

void RedrawOn(benchmark::State& state, Canvas& canvas, bool zoomed) {
  auto d = MakeDrawing(static_cast<int>(state.range(0)), canvas);
  ZoomCmd(*d, "Extents");
  if (zoomed) ZoomToTenth(*d);
  for (auto _ : state) Redraw(*d, canvas);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RedrawExtents(benchmark::State& state) {
  FakeCanvas canvas(1600, 1000);
  canvas.Record = false;
  RedrawOn(state, canvas, false);
}
BENCHMARK(BM_RedrawExtents)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RedrawZoomedTenth(benchmark::State& state) {
  FakeCanvas canvas(1600, 1000);
  canvas.Record = false;
  RedrawOn(state, canvas, true);
}
BENCHMARK(BM_RedrawZoomedTenth)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RedrawExtentsQtImage(benchmark::State& state) {
  QImage image(1600, 1000, QImage::Format_RGB32);
  QtCanvas canvas(&image);
  RedrawOn(state, canvas, false);
}
BENCHMARK(BM_RedrawExtentsQtImage)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RedrawZoomedTenthQtImage(benchmark::State& state) {
  QImage image(1600, 1000, QImage::Format_RGB32);
  QtCanvas canvas(&image);
  RedrawOn(state, canvas, true);
}
BENCHMARK(BM_RedrawZoomedTenthQtImage)->Arg(100000)->Unit(benchmark::kMillisecond);

// Extents: conversion of every entity, quadtree build and redraw.
void BM_RebuildExtents(benchmark::State& state) {
  FakeCanvas canvas(1600, 1000);
  canvas.Record = false;
  auto d = MakeDrawing(static_cast<int>(state.range(0)), canvas);
  for (auto _ : state) ZoomCmd(*d, "Extents");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildExtents)->Arg(100000)->Unit(benchmark::kMillisecond);

// A click ("Single") at a random place of the screen.
void BM_HitTest(benchmark::State& state) {
  FakeCanvas canvas(1600, 1000);
  canvas.Record = false;
  auto d = MakeDrawing(static_cast<int>(state.range(0)), canvas);
  ZoomCmd(*d, "Extents");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> px(0, 1599), py(0, 999);
  int64_t found = 0;
  for (auto _ : state) {
    found += SelectEntities(*d, "Single", Aperture(*d, px(rng), py(rng))) != kFalse;
    ClearSelection(*d);
  }
  state.counters["found"] = static_cast<double>(found) / state.iterations();
}
BENCHMARK(BM_HitTest)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::draw
