// One call, one finished entity: the routines the deformation drawings and the
// network diagram draw through. Layers and line types are named by text (a new
// layer name creates the layer, an unknown line type gives CONTINUOUS); points
// are (n, e) pairs: n becomes the drawing's Y and e its X, so survey X (north)
// goes in n and survey Y (east) in e. Z is never written.
//
// Entities are added with mode 0: no view record, nothing drawn; the caller zooms
// to the extents once all of them are in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace qv::draw {

void AddLineEnt(Drawing& d, std::string_view layer, std::string_view linetype, int16_t colour,
                double nFrom, double eFrom, double nTo, double eTo);
// heightText holds a number (its leading number is taken, 0 when none);
// rotationDeg in degrees, stored in tenths (halves to even). A style that the
// table lacks is added (upper-cased) with the font CurrentStyleDef holds; an empty
// style name gives the STANDARD style.
void AddTextEnt(Drawing& d, std::string_view text, std::string_view heightText,
                std::string_view style, std::string_view justification, std::string_view layer,
                std::string_view linetype, int16_t colour, double rotationDeg, double n, double e);
// Centre, start point and a point giving the end direction; anticlockwise.
void AddArcEnt(Drawing& d, std::string_view layer, std::string_view linetype, int16_t colour,
               double nC, double eC, double nS, double eS, double nE, double eE);
// Vertices 1..U of the two arrays (element 0 unused; U the last index of the
// northings). No vertex: nothing added, no layer created.
void AddPolylineEnt(Drawing& d, std::string_view layer, std::string_view linetype,
                    int16_t colour, uint8_t closedFlag, const std::vector<double>& northings,
                    const std::vector<double>& eastings);
void AddCircleEnt(Drawing& d, std::string_view layer, std::string_view linetype, int16_t colour,
                  double n, double e, double radius);
// Point symbols built of separate LINEs centred on (n, e).
void AddCrossSymbol(Drawing& d, std::string_view layer, std::string_view linetype,
                    int16_t colour, double n, double e, double size);
void AddSquareSymbol(Drawing& d, std::string_view layer, std::string_view linetype,
                     int16_t colour, double n, double e, double side);
void AddTriangleSymbol(Drawing& d, std::string_view layer, std::string_view linetype,
                       int16_t colour, double n, double e, double side);

}  // namespace qv::draw
