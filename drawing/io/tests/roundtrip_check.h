// Whether a drawing written as DXF and read back holds the same entities as the
// drawing written: used by the tests and by the read-write-read fuzz target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace qv::draw::testing {

// What the writer makes of a text value: each control character a blank.
inline std::string AsWritten(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

// One entity as the file carries it: kind, layer, colour and what tells it apart
// (a text's text, an insert's block, a polyline's vertex count and flags).
// Attribute definitions do not reach the file and are left out, and so are erased
// entities of model space (a block's entities are written whatever their status).
inline std::vector<std::string> EntitySignatures(const Drawing& d, const EntityHeader* first,
                                                 const EntityHeader* last, bool modelSpace) {
  std::vector<std::string> out;
  for (const EntityHeader* h = first; h <= last; ++h) {
    if ((modelSpace && h->Status == kErased) || h->Kind == kAttdef) continue;
    std::string s = std::to_string(h->Kind) + " layer=" +
                    (d.IsLayerIndex(h->Layer) ? AsWritten(d.Layers[h->Layer].Name) : "?") +
                    " colour=" + std::to_string(h->Color);
    switch (h->Kind) {
      case kText: s += " text=" + AsWritten(d.Texts[h->Index].Text); break;
      case kInsert: {
        const int b = d.Inserts[h->Index].BlockIndex;
        s += " block=" + (d.IsBlockIndex(b) ? AsWritten(d.Blocks[b].Name) : "?");
        break;
      }
      case kPolyline: {
        const PolylineRecord& p = d.Polylines[h->Index];
        s += " vertices=" + std::to_string(p.LastVertex - p.FirstVertex + 1) + " flags=" +
             std::to_string(h->Flags);
        break;
      }
      default: break;
    }
    out.push_back(std::move(s));
  }
  return out;
}

// The first entity that differs between two lists, or empty.
inline std::string FirstDifference(const std::string& where, const std::vector<std::string>& x,
                                   const std::vector<std::string>& y) {
  for (size_t i = 0; i < x.size() || i < y.size(); ++i) {
    const std::string s = i < x.size() ? x[i] : "(none)", t = i < y.size() ? y[i] : "(none)";
    if (s != t) return where + " entity " + std::to_string(i + 1) + ": written " + s + ", read " + t;
  }
  return {};
}

// Empty when `b` (read from what the writer made of `a`) has the same model-space
// entities and the same blocks with the same entities; otherwise the first difference.
inline std::string RoundTripDifference(const Drawing& a, const Drawing& b) {
  auto model = [](const Drawing& d) {
    return d.EntityCount() == 0 ? std::vector<std::string>{}
                                : EntitySignatures(d, &d.Entities[1], &d.Entities[d.EntityCount()], true);
  };
  if (std::string diff = FirstDifference("model space", model(a), model(b)); !diff.empty()) return diff;
  if (a.BlockCount() != b.BlockCount())
    return "blocks: written " + std::to_string(a.BlockCount()) + ", read " + std::to_string(b.BlockCount());
  for (int32_t k = 1; k <= a.BlockCount(); ++k) {
    const BlockRecord& x = a.Blocks[k];
    const BlockRecord& y = b.Blocks[k];
    if (AsWritten(x.Name) != y.Name) return "block " + std::to_string(k) + ": name " + y.Name;
    auto inside = [](const Drawing& d, const BlockRecord& r) {
      return r.FirstEntity > r.LastEntity
                 ? std::vector<std::string>{}
                 : EntitySignatures(d, &d.BlockEntities[r.FirstEntity], &d.BlockEntities[r.LastEntity], false);
    };
    if (std::string diff = FirstDifference("block " + y.Name, inside(a, x), inside(b, y)); !diff.empty())
      return diff;
  }
  return {};
}

}  // namespace qv::draw::testing
