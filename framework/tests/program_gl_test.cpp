/*
 * Calls `keep_gl_out_of_program` with and without settings of the user's, then looks at the
 * environment and, in the first case, at the libraries the process has really loaded.
 */
#include "program_gl.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kVendors = "__EGL_VENDOR_LIBRARY_FILENAMES";

// The kernel lists each mapped library with its path here, so a search in this text tells whether
// a driver was loaded.
std::string own_maps() {
  std::ifstream in("/proc/self/maps");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ctest runs each case in a process of its own: the loader's vendor list is
// read once per process.
TEST(ProgramGl, LeavesTheProcessWithoutADriverAndTheEnvironmentAsItWas) {
  unsetenv("GDK_GL");
  unsetenv(kVendors);
  unsetenv("__EGL_VENDOR_LIBRARY_DIRS");
  fw::keep_gl_out_of_program();
  EXPECT_STREQ(std::getenv("GDK_GL"), "disable");
  EXPECT_EQ(std::getenv(kVendors), nullptr);

  // Loaded only after the call above, since the vendor choice has to be made before EGL reads it.
  void* egl = dlopen("libEGL.so.1", RTLD_NOW);
  ASSERT_NE(egl, nullptr);
  using GetDisplay = void* (*)(void*);
  auto get_display = reinterpret_cast<GetDisplay>(dlsym(egl, "eglGetDisplay"));
  ASSERT_NE(get_display, nullptr);
  // A null display means that EGL found no driver to serve it.
  EXPECT_EQ(get_display(nullptr), nullptr);
  // Read after the display was asked for, the moment at which a driver would have been loaded.
  const std::string maps = own_maps();
  EXPECT_EQ(maps.find("libEGL_mesa"), std::string::npos);
  EXPECT_EQ(maps.find("LLVM"), std::string::npos);
}

TEST(ProgramGl, KeepsTheUsersOwnChoices) {
  setenv("GDK_GL", "gles", 1);
  setenv(kVendors, "/usr/share/glvnd/egl_vendor.d/50_mesa.json", 1);
  fw::keep_gl_out_of_program();
  EXPECT_STREQ(std::getenv("GDK_GL"), "gles");
  EXPECT_STREQ(std::getenv(kVendors), "/usr/share/glvnd/egl_vendor.d/50_mesa.json");
  // Removed again so that the values do not reach a later test in the same process.
  unsetenv("GDK_GL");
  unsetenv(kVendors);
}

}  // namespace
