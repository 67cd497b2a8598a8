// SPDX-License-Identifier: GPL-3.0-or-later
// libcups, loaded at the first print rather than with the program: with
// GnuTLS, Kerberos and Avahi behind it, linking it would cost every start-up
// several milliseconds and megabytes for a command that is rarely used.
// <cups/cups.h> still gives the types, the constants and the signatures.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>

// The functions of libcups the printer calls, each under its own name.
#define PRAVOLIN_CUPS_FUNCTIONS(X)                                                                 \
  X(cupsAddOption) X(cupsCancelDestJob) X(cupsCopyDest) X(cupsCopyDestInfo) X(cupsCreateDestJob)   \
  X(cupsEncryption) X(cupsFindDestDefault) X(cupsFreeDestInfo) X(cupsGetResponse)                 \
  X(cupsFreeDests) X(cupsGetDestMediaByName) X(cupsGetNamedDest)                                   \
  X(cupsGetOption) X(cupsLastError) X(cupsLastErrorString) X(cupsServer) X(cupsStartDestDocument)  \
  X(cupsWriteRequestData) X(httpAddrFamily) X(httpAddrFreeList) X(httpAddrGetList)                 \
  X(httpAddrLength) X(httpClose) X(httpConnect2) X(httpError) X(httpGetFd) X(httpGetReady)         \
  X(httpIsEncrypted)                                                                               \
  X(httpSetTimeout) X(httpWrite2) X(ippDelete) X(ippGetResolution) X(ippGetStatusCode)              \
  X(ippGetString) X(ippGetValueTag) X(ippPort)                                                     \
  X(pwgMediaForLegacy) X(pwgMediaForPPD) X(pwgMediaForPWG)

struct TCupsLibrary {
#define PRAVOLIN_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  PRAVOLIN_CUPS_FUNCTIONS(PRAVOLIN_CUPS_MEMBER)
#undef PRAVOLIN_CUPS_MEMBER
};

// Loads the library `file` (found as the dynamic loader finds libraries) with
// every function above. Throws EPrinter when the library or one of its
// functions is missing. A loaded library stays until the process ends.
std::unique_ptr<const TCupsLibrary> LoadCupsLibrary(const std::string& file);
