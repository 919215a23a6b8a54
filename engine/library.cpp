#include "library.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "resultpath.h"
#include "taveko30.h"
#include "tcvn3.h"

namespace qv {

// One slot per export, typed from the library's own header so that a changed
// signature fails to compile here rather than at run time.
struct Library::Functions {
  decltype(&::ptcR) ptcR = nullptr;
  decltype(&::fiR) fiR = nullptr;
  decltype(&::KhuGauss) KhuGauss = nullptr;
  decltype(&::GanZen) GanZen = nullptr;
  decltype(&::Qff) Qff = nullptr;
  decltype(&::dhctd) dhctd = nullptr;
  decltype(&::dhcdc) dhcdc = nullptr;
  decltype(&::A_goc) A_goc = nullptr;
  decltype(&::A_canh) A_canh = nullptr;
  decltype(&::A_pvi) A_pvi = nullptr;
  decltype(&::A_chcao) A_chcao = nullptr;
  decltype(&::A_tudo_dc) A_tudo_dc = nullptr;
  decltype(&::A_tudo_1) A_tudo_1 = nullptr;
  decltype(&::A_tudo_2) A_tudo_2 = nullptr;
  decltype(&::A_tudo_3) A_tudo_3 = nullptr;
  decltype(&::A_tudo_4) A_tudo_4 = nullptr;
  decltype(&::dSA) dSA = nullptr;
};

namespace {

std::string ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    // No /proc (some containers and chroots): the name the program was
    // started by, taken from the folder it was started in (see below), never
    // the current folder, where anyone who may write it could have put a
    // library of his own. That name may be a link someone put in a folder of
    // his own beside a library of his, so its links are followed to the
    // program itself (this needs no /proc); where that fails there is no
    // folder, and no library is loaded.
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (!started || !*started) return {};
    exe = std::filesystem::canonical(started, ec);
    if (ec) return {};
  }
  return exe.parent_path().string();
}

// Found as the program starts, before anything changes its current folder.
const std::string kExecutableFolder = ExecutableFolder();

}  // namespace

Library::Library() : Library(kExecutableFolder) {}

Library::Library(const std::string& folder) : fn_(std::make_unique<Functions>()) {
  SetLibraryFolder(folder);
}

Library::~Library() { Unload(); }

void Library::SetLibraryFolder(const std::string& folder) {
  Unload();
  // No folder (the program's own could not be found) stays no folder: taken
  // as the current one it would load whatever library lies there.
  if (folder.empty()) {
    folder_.clear();
    return;
  }
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(folder, ec);
  folder_ = ec ? folder : p.lexically_normal().string();
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

std::string Library::LibraryPath() const {
  return (std::filesystem::path(folder_) / kFileName).string();
}

void Library::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  *fn_ = Functions{};
}

void* Library::Handle() {
  if (handle_) return handle_;
  const std::string path = LibraryPath();
  // Without a folder the path is the bare file name, which the loader would
  // look for along its own search path; with one it holds a "/", so the loader
  // opens that file and searches nowhere.
  if (!folder_.empty()) handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw LibraryError(T("Không nạp được thư viện ") + PathForMessage(path));
  return handle_;
}

void* Library::Symbol(const char* name) {
  void* h = Handle();
  dlerror();
  void* sym = dlsym(h, name);
  if (!sym) {
    throw LibraryError(T("Không tìm thấy hàm ") + name + T(" trong thư viện ") +
                       PathForMessage(LibraryPath()));
  }
  return sym;
}

template <class F>
F Library::Bind(F& slot, const char* name) {
  if (!slot) slot = reinterpret_cast<F>(Symbol(name));
  return slot;
}

#define QV_CALL(name, ...) return Bind(fn_->name, #name)(__VA_ARGS__)

int32_t Library::ptcR(double w, int32_t m, const int32_t* idx, const double* coef,
                      const int32_t* prof, double* N) {
  QV_CALL(ptcR, w, m, idx, coef, prof, N);
}
int32_t Library::fiR(int32_t m, int32_t last, int32_t* idx, int32_t* top) {
  QV_CALL(fiR, m, last, idx, top);
}
double Library::KhuGauss(int32_t n, const int32_t* prof, double* N) {
  QV_CALL(KhuGauss, n, prof, N);
}
int32_t Library::GanZen(int32_t n, double* work, const int32_t* prof, double* N) {
  QV_CALL(GanZen, n, work, prof, N);
}
double Library::Qff(int32_t m, const int32_t* idx, const double* f, const int32_t* prof,
                    const double* N) {
  QV_CALL(Qff, m, idx, f, prof, N);
}
int32_t Library::dhctd(int32_t n, const int32_t* prof, const double* N, double* X, double* Y) {
  QV_CALL(dhctd, n, prof, N, X, Y);
}
int32_t Library::dhcdc(int32_t n, const int32_t* prof, const double* N, double* H) {
  QV_CALL(dhcdc, n, prof, N, H);
}
double Library::A_goc(double rho, int32_t i, int32_t k, int32_t j, int32_t obsCol, double beta,
                      int32_t* idx, double* coef, const double* X, const double* Y) {
  QV_CALL(A_goc, rho, i, k, j, obsCol, beta, idx, coef, X, Y);
}
double Library::A_canh(int32_t i, int32_t j, int32_t obsCol, double S, int32_t* idx,
                       double* coef, const double* X, const double* Y) {
  QV_CALL(A_canh, i, j, obsCol, S, idx, coef, X, Y);
}
double Library::A_pvi(double rho, int32_t i, int32_t j, int32_t obsCol, double A, int32_t* idx,
                      double* coef, const double* X, const double* Y) {
  QV_CALL(A_pvi, rho, i, j, obsCol, A, idx, coef, X, Y);
}
double Library::A_chcao(int32_t i, int32_t j, int32_t obsCol, double h, int32_t* idx,
                        double* coef, const double* H) {
  QV_CALL(A_chcao, i, j, obsCol, h, idx, coef, H);
}
double Library::A_tudo_dc(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                          int32_t* idx, double* coef) {
  QV_CALL(A_tudo_dc, w, start, count, obsCol, idx, coef);
}
double Library::A_tudo_1(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                         int32_t* idx, double* coef) {
  QV_CALL(A_tudo_1, w, start, count, obsCol, idx, coef);
}
double Library::A_tudo_2(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                         int32_t* idx, double* coef) {
  QV_CALL(A_tudo_2, w, start, count, obsCol, idx, coef);
}
double Library::A_tudo_3(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                         int32_t* idx, double* coef, const double* X, const double* Y,
                         double s) {
  QV_CALL(A_tudo_3, w, start, count, obsCol, idx, coef, X, Y, s);
}
double Library::A_tudo_4(const int32_t* w, int32_t start, int32_t count, int32_t obsCol,
                         int32_t* idx, double* coef, const double* X, const double* Y,
                         double s) {
  QV_CALL(A_tudo_4, w, start, count, obsCol, idx, coef, X, Y, s);
}
int32_t Library::dSA(int32_t i, int32_t j, double* S, double* A, const double* X,
                     const double* Y) {
  QV_CALL(dSA, i, j, S, A, X, Y);
}

#undef QV_CALL

}  // namespace qv
