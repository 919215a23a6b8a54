// Writes DWG seed files for the fuzzer from the test file builder.
#include <fstream>
#include <string>

#include "dwg_builder.h"

using namespace qv::draw::testing;

// The output folder is the only argument; without it the program returns 1 and writes nothing.
int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string dir = argv[1];
  DwgSpec s;
  s.layers = {{0, "0", 7, 0}, {0, "NET", -3, 0}};
  s.linetypes = {{0, "DASHED", "__ __", 2, {0.5, -0.25}}};
  s.blocks = {{2, "B"}};
  // Each record's option bits are chosen to announce the extra fields in its body, and DwgRecord
  // works out each length.
  s.blocksSection = DwgRecord(12, 0, 0, 0, {}, Bytes().F64(1).F64(2).Counted("B")) +
                    DwgRecord(15, 0, 0, 1 | 2 | 64 | 128, {},
                              Bytes().F64(0).F64(0).F64(1).Counted("d").Counted("p").Counted("T").U8(1)
                                  .F64(0.5).U8(1).F64(2).F64(3)) +
                    DwgRecord(13, 0, 0, 0, {}, {});
  // Entity records mix head fields (flag bits) and body fields (option bits), each built to match
  // the bits set in its record.
  s.entitiesSection =
      DwgRecord(1, 0, 1, 0, {}, Bytes().F64(1).F64(2).F64(3).F64(4).F64(5).F64(6)) +
      DwgRecord(2, 1 | 2 | 32 | 64, 0, 0, Bytes().I16(5).U8(6).Raw(std::string(8, 'x')).I16(3).U8(2).Raw("ab").I16(0),
                Bytes().F64(7).F64(8).F64(9)) +
      DwgRecord(3, 4 | 8, 0, 0, Bytes().F64(1).F64(1), Bytes().F64(1).F64(2).F64(3)) +
      DwgRecord(7, 0, 0, 1 | 2 | 32 | 64 | 256, {},
                Bytes().F64(5).F64(6).F64(2.5).Counted("Ab").F64(1.5).F64(0.8).U8(1).F64(8).F64(9).U8(2)) +
      DwgRecord(8, 0, 0, 0, {}, Bytes().F64(1).F64(1).F64(1).F64(0).F64(1)) +
      DwgRecord(14, 0, 0, 1 | 2 | 4 | 16 | 32 | 64 | 128, {},
                Bytes().I16(0).F64(10).F64(20).F64(2).F64(3).F64(0.5).U8(2).U8(3).F64(1).F64(1)) +
      DwgRecord(16, 0, 0, 0, {}, Bytes().F64(10).F64(20).F64(1).Counted("v").Counted("T").U8(0)) +
      DwgRecord(17, 0, 0, 0, {}, {}) + DwgRecord(19, 0, 0, 1, {}, Bytes().U8(1)) +
      DwgRecord(20, 0, 0, 0, {}, Bytes().F64(1).F64(2)) + DwgRecord(20, 0, 0, 0, {}, Bytes().F64(3).F64(4)) +
      DwgRecord(17, 0, 0, 0, {}, {});
  std::ofstream(dir + "/full.dwg", std::ios::binary) << DwgFileBytes(s);
  // With the entities cleared, DwgFileBytes recomputes the offsets, giving a second seed that has
  // only tables and blocks.
  s.entitiesSection.clear();
  std::ofstream(dir + "/tables.dwg", std::ios::binary) << DwgFileBytes(s);
  return 0;
}
