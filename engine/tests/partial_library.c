/* A computation library that exports only one function, as an outdated copy
 * would: the binding must name the function it cannot find. */
#include <stdint.h>

int32_t ptcR(double w, int32_t m, const int32_t* idx, const double* coef, const int32_t* prof,
             double* N) {
  (void)w;
  (void)m;
  (void)idx;
  (void)coef;
  (void)prof;
  (void)N;
  return 1;
}
