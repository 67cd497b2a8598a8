// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/CupsLibrary.h"

#include "print/EPrinter.h"

#include <dlfcn.h>

namespace {

// The pointer type is deduced from the member passed in, so each symbol gets the signature that
// cups.h declares for it. False means the name was not found.
template <class TFunction>
bool Find(void* library, TFunction& function, const char* name) {
  function = reinterpret_cast<TFunction>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::unique_ptr<const TCupsLibrary> LoadCupsLibrary(const std::string& file) {
  // Never closed once in use: libcups leaves per-thread state behind whose
  // clean-up lives in its own code.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw EPrinter("Impression impossible : biblioth\xE8que CUPS introuvable (" + file + ")");
  auto cups = std::make_unique<TCupsLibrary>();
  const char* missing = nullptr;
// Once a name is missing, the test on missing skips the remaining lookups, so the error names the
// first absent function in list order.
#define PRAVOLIN_CUPS_FIND(name) \
  if (!missing && !Find(library, cups->name, #name)) missing = #name;
  PRAVOLIN_CUPS_FUNCTIONS(PRAVOLIN_CUPS_FIND)
#undef PRAVOLIN_CUPS_FIND
  if (missing) {
    // Closing is still possible here, as no function of the library has been called yet.
    dlclose(library);
    throw EPrinter(std::string("Impression impossible : fonction ") + missing +
                   " absente de la biblioth\xE8que CUPS (" + file + ")");
  }
  return cups;
}
