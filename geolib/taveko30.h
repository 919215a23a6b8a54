/* Elementary least-squares and geodetic computations of Quorvil.
 *
 * Every function is stateless and works only on the arrays it is given.
 * Arrays are passed by pointer to element 0 and are indexed from 0; where an
 * array is indexed by unknown, point or column, element 0 is not used.
 * Integers are 32-bit, reals are IEEE doubles.
 *
 * Profile (skyline) storage of the normal matrix with n unknowns:
 *   prof[c], c = 1..n+2: position in N of the diagonal of column c, prof[1] = 1;
 *   element (r, c), r <= c, inside the profile, lies at N[prof[c] + c - r];
 *   column n+1 is the right-hand side, its diagonal accumulates [pll].
 */
#ifndef QUORVIL_TAVEKO30_H
#define QUORVIL_TAVEKO30_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVEKO_API __attribute__((visibility("default")))

TAVEKO_API int32_t ptcR(double w, int32_t m, const int32_t* idx, const double* coef,
                        const int32_t* prof, double* N);
TAVEKO_API int32_t fiR(int32_t m, int32_t last, int32_t* idx, int32_t* top);
/* Returns [pvv] and leaves x_r at N[prof[n+2] - r]. Returns NaN, leaving N partly
 * reduced, when the system is singular: a pivot not above 1e-12 of its column's
 * original diagonal. */
TAVEKO_API double KhuGauss(int32_t n, const int32_t* prof, double* N);
/* Needs the eliminated matrix of KhuGauss; returns 0, leaving the remaining rows as
 * they are, if it meets a zero pivot (only after a failed KhuGauss). */
TAVEKO_API int32_t GanZen(int32_t n, double* work, const int32_t* prof, double* N);
TAVEKO_API double Qff(int32_t m, const int32_t* idx, const double* f, const int32_t* prof,
                      const double* N);
TAVEKO_API int32_t dhctd(int32_t n, const int32_t* prof, const double* N, double* X, double* Y);
TAVEKO_API int32_t dhcdc(int32_t n, const int32_t* prof, const double* N, double* H);
TAVEKO_API double A_goc(double rho, int32_t i, int32_t k, int32_t j, int32_t obsCol, double beta,
                        int32_t* idx, double* coef, const double* X, const double* Y);
TAVEKO_API double A_canh(int32_t i, int32_t j, int32_t obsCol, double S, int32_t* idx,
                         double* coef, const double* X, const double* Y);
TAVEKO_API double A_pvi(double rho, int32_t i, int32_t j, int32_t obsCol, double A, int32_t* idx,
                        double* coef, const double* X, const double* Y);
TAVEKO_API double A_chcao(int32_t i, int32_t j, int32_t obsCol, double h, int32_t* idx,
                          double* coef, const double* H);
TAVEKO_API double A_tudo_dc(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                            int32_t* idx, double* coef);
TAVEKO_API double A_tudo_1(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                           int32_t* idx, double* coef);
TAVEKO_API double A_tudo_2(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                           int32_t* idx, double* coef);
TAVEKO_API double A_tudo_3(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                           int32_t* idx, double* coef, const double* X, const double* Y, double s);
TAVEKO_API double A_tudo_4(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                           int32_t* idx, double* coef, const double* X, const double* Y, double s);
TAVEKO_API int32_t dSA(int32_t i, int32_t j, double* S, double* A, const double* X,
                       const double* Y);

#ifdef __cplusplus
}
#endif

#endif
