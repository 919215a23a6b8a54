// Run-time binding of the computation library libtaveko30.so.
//
// Nothing is loaded when the object is made: the library is opened with dlopen
// at the first call of one of its functions, and each function is looked up
// with dlsym at its own first call and kept. The library is always opened by an
// absolute path (by default in the folder of the running executable), never
// through the dynamic loader's search path.
//
// A library that cannot be opened, or a function it lacks, throws LibraryError;
// its message (TCVN3) names the library path or the function. The job that made
// the call shows that message and writes no result.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv {

class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Library {
 public:
  static constexpr const char* kFileName = "libtaveko30.so";

  Library();  // the folder of the running executable, none if it cannot be found
  explicit Library(const std::string& folder);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Another folder; a library already open is closed and the next call opens the
  // one in that folder. A relative folder is taken from the current folder; an
  // empty one is no folder, and every call fails to load the library.
  void SetLibraryFolder(const std::string& folder);
  const std::string& LibraryFolder() const { return folder_; }
  std::string LibraryPath() const;
  bool IsLoaded() const { return handle_ != nullptr; }

  // The library's exports, same names and arguments.
  int32_t ptcR(double w, int32_t m, const int32_t* idx, const double* coef, const int32_t* prof,
               double* N);
  int32_t fiR(int32_t m, int32_t last, int32_t* idx, int32_t* top);
  double KhuGauss(int32_t n, const int32_t* prof, double* N);
  int32_t GanZen(int32_t n, double* work, const int32_t* prof, double* N);
  double Qff(int32_t m, const int32_t* idx, const double* f, const int32_t* prof,
             const double* N);
  int32_t dhctd(int32_t n, const int32_t* prof, const double* N, double* X, double* Y);
  int32_t dhcdc(int32_t n, const int32_t* prof, const double* N, double* H);
  double A_goc(double rho, int32_t i, int32_t k, int32_t j, int32_t obsCol, double beta,
               int32_t* idx, double* coef, const double* X, const double* Y);
  double A_canh(int32_t i, int32_t j, int32_t obsCol, double S, int32_t* idx, double* coef,
                const double* X, const double* Y);
  double A_pvi(double rho, int32_t i, int32_t j, int32_t obsCol, double A, int32_t* idx,
               double* coef, const double* X, const double* Y);
  double A_chcao(int32_t i, int32_t j, int32_t obsCol, double h, int32_t* idx, double* coef,
                 const double* H);
  double A_tudo_dc(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                   double* coef);
  double A_tudo_1(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                  double* coef);
  double A_tudo_2(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                  double* coef);
  double A_tudo_3(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                  double* coef, const double* X, const double* Y, double s);
  double A_tudo_4(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                  double* coef, const double* X, const double* Y, double s);
  int32_t dSA(int32_t i, int32_t j, double* S, double* A, const double* X, const double* Y);

 private:
  struct Functions;
  void Unload();
  void* Handle();
  void* Symbol(const char* name);
  template <class F>
  F Bind(F& slot, const char* name);

  std::string folder_;
  void* handle_ = nullptr;
  std::unique_ptr<Functions> fn_;
};

}  // namespace qv
