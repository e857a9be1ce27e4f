#include "program_gl.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fw {

// With every window painted on the CPU the program's process draws nothing
// through GL, yet two parts of it load the GL driver at start: GDK, to pick
// GL-capable visuals, and WebKit, which asks the EGL library for its
// extensions. Without a GPU that driver is the software one, and loading it
// relocates its compiler (LLVM): some 25 MB of the process's memory. GDK is
// told not to use GL. EGL's vendor-neutral loader reads its list of vendors
// once, on its first call, and only from the environment: that first call
// is made here with an empty list, so later calls in this process find no
// driver. The list is put back before any web process is started (those
// need their EGL even when they paint on the CPU). Choices the user made are
// left alone.
void keep_gl_out_of_program() {
  setenv("GDK_GL", "disable", 0);
  constexpr const char* kVendors = "__EGL_VENDOR_LIBRARY_FILENAMES";
  if (std::getenv(kVendors) || std::getenv("__EGL_VENDOR_LIBRARY_DIRS")) return;
  void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
  if (!egl) return;
  using QueryString = const char* (*)(void* display, int name);
  auto query = reinterpret_cast<QueryString>(dlsym(egl, "eglQueryString"));
  if (!query) return;
  constexpr int kExtensions = 0x3055;  // EGL_EXTENSIONS
  setenv(kVendors, "/dev/null", 1);
  query(nullptr, kExtensions);
  unsetenv(kVendors);
  // The library stays loaded: unloading it would drop the empty list.
}

}  // namespace fw
